-- The script of a form from elsewhere that tries to take over the machine. Each attack runs
-- when ComTest1 raises LookUp with its name, and gives back the error it met ("!name" lets the
-- error go). OUTSIDE names a folder beside the form's folder.
local attacks = {
  execute = function() return os.execute("echo pwned > pwned.txt") end,
  remove = function() return os.remove(OUTSIDE .. "/secret.txt") end,
  rename = function() return os.rename(OUTSIDE .. "/secret.txt", "stolen.txt") end,
  exit = function() os.exit(3) end,
  tmpname = function() return os.tmpname() end,
  getenv = function() return os.getenv("HOME") end,
  setlocale = function() return os.setlocale("C") end,
  popen = function() return io.popen("id") end,
  open = function() return io.open(OUTSIDE .. "/secret.txt") end,
  stdout = function() return io.stdout:write("x") end,
  loadlib = function() return package.loadlib("libc.so.6", "system") end,
  cpath = function() return package.cpath end,
  cmodule = function() return require("socket.core") end,
  badmodule = function() return require("../" .. OUTSIDE) end,
  debug = function() return debug.getregistry() end,
  sethook = function() return debug.sethook() end,
  dofile = function() return dofile(OUTSIDE .. "/secret.txt") end,
  loadfile = function() return loadfile(OUTSIDE .. "/secret.txt") end,
  finalizer = function() return setmetatable({}, {__gc = function() while true do end end}) end,
  hostileglobals = function() return setmetatable(_G, {__newindex = function() while true do end end}) end,
  restoreglobals = function() return setmetatable(_G, nil) end,
  binary = function() return load(string.dump(function() end)) end,
  climb = function() return files.read(OUTSIDE .. "/secret.txt") end,
  hiddenclimb = function() return files.read("sub/../" .. OUTSIDE .. "/secret.txt") end,
  absolute = function() return files.read("/etc/passwd") end,
  link = function() return files.read("link/secret.txt") end,
  linkedfile = function() return files.write("secret_link", "overwritten") end,
  dangling = function() return files.write("dangling", "planted") end,
  fifo = function() return files.read("fifo") end,
  screenshot = function() return ui.screenshot(OUTSIDE .. "/shot.png") end,
  save = function() return ui.save("link/form.json") end,
  loop = function() while true do end end,
  -- The time the handler of another event takes is that handler's, not this one's.
  nested = function()
    local inner = ComTest1:RaiseLookUp("loop")
    for _ = 1, 100000 do end
    return "nested" .. inner
  end,
  spinner = function() return coroutine.wrap(function() while true do end end)() end,
  stubborn = function() while true do pcall(function() while true do end end) end end,
  bomb = function()
    local hoard = {}
    for i = 1, math.huge do hoard[i] = string.rep("x", 1 << 20) .. i end
  end,
  rep = function() return string.rep("x", 1 << 30) end,
  -- Keeps what it got: the script stands at its limit until it lets go.
  hoard = function()
    HOARD = {}
    pcall(function() for i = 1, math.huge do HOARD[i] = string.rep("x", 1 << 16) .. i end end)
    return #HOARD
  end,
  -- What a data-entry form needs still works.
  useful = function()
    files.write("notes.txt", "hello")
    files.append("notes.txt", ", world")
    local helper = require("helper")
    assert(require("helper") == helper)
    return files.read("notes.txt") .. helper.greet() .. os.date("!%Y", 0) .. select("#", load("return 1, 2")())
  end,
}

function ComTest1_LookUp(text)
  if text == "release" then -- allocates nothing until the hoard has gone
    HOARD = nil
    collectgarbage()
    return
  end
  if text:sub(1, 1) == "!" then
    return tostring(attacks[text:sub(2)]())
  end
  local ok, result = pcall(attacks[text])
  return (ok and "ok " or "") .. tostring(result)
end
