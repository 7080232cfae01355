-- Helpers for scenarios in a real window that take their input from the X server (xdotool)
-- rather than from the ui table. Load with
--   local xserver = dofile(debug.getinfo(1, "S").source:sub(2):gsub("[^/]+$", "") .. "xserver.lua")
local x = {}

-- Runs a shell command; gives what it printed.
function x.run(command)
  local pipe = assert(io.popen(command .. " 2>&1"))
  local output = pipe:read("a")
  pipe:close()
  return output
end

-- The X server's events reach the form as its clock runs: waits up to three seconds.
function x.waitFor(condition)
  for _ = 1, 150 do
    if condition() then return true end
    ui.advance(20)
  end
  return condition()
end

-- Gives the window of that title the keyboard and sends it xdotool's key arguments
-- ("Home type Z", "alt+F4").
function x.keys(title, keys)
  ui.advance(20)
  local window = x.run("xdotool search --name '^" .. title .. "$'"):match("%d+")
  assert(window, "no window '" .. title .. "' on the X server")
  x.run("xdotool windowfocus --sync " .. window .. " key " .. keys)
end

-- Asks the window of that title to close as a window manager's close box does; the helper
-- is built beside velk.
function x.closeBox(title)
  ui.advance(20)
  local pid = assert(io.open("/proc/self/stat")):read("a"):match("^(%d+)")
  local folder = x.run("readlink /proc/" .. pid .. "/exe"):gsub("[^/]+\n?$", "")
  local output = x.run("'" .. folder .. "send-window-close' '" .. title .. "'")
  assert(output == "", output)
end

-- Answers every dialog from now on by clicking its button of that id (7 No, 6 Yes, 2 Cancel);
-- gives the list that collects their captions.
function x.answering(button)
  local asked = {}
  ui.ondialog(function(dialog)
    asked[#asked + 1] = dialog:text()
    dialog:item(button):click()
    return false
  end)
  return asked
end

return x
