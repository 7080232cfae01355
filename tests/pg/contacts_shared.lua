-- Another user adds a customer on the server while the contacts form is open: within a second
-- of the commit (four of the master's 250 ms looks) the list shows the new row in its place,
-- after the four customers named Adams, Ada that the list begins with.
local m = VelkMaster1
local function rows() return ui.window(CustomerList).items end
local function shown(name)
  for index, row in ipairs(rows()) do
    if row:find("^" .. name .. " ") then return index end
  end
end
assert(not shown("Adams, Adam"))
local count = m:RecCount("Customers")
local psql = string.format("psql -q -X %q -c %q", os.getenv("VELK_PG_CONNECTION"),
  "INSERT INTO customers (name, state) VALUES ('Adams, Adam', 'Ohio')")
assert(os.execute(psql), "psql failed")
local looks = 0
while not shown("Adams, Adam") and looks < 40 do
  os.execute("sleep 0.025") -- the notification crosses the server's socket in real time
  ui.advance(250)
  ui.idle()
  looks = looks + 1
end
assert(shown("Adams, Adam") == 5, "the list shows " .. table.concat(rows(), "|"))
assert(m:RecCount("Customers") == count + 1, m:RecCount("Customers"))
assert(looks <= 4, looks)
