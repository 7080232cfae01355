-- The form's own script runs in the sandbox; this one, the user's, has the full libraries and
-- lays out the folder around the form: a folder beside it with a secret, and links and a FIFO
-- inside it that lead there.
local folder = ui.formfile():match("^(.*)/[^/]+$")
local outsideName = folder:match("[^/]+$") .. ".outside"
local outside = folder .. "/../" .. outsideName
local function sh(command, ...)
  assert(os.execute(string.format(command, ...)), command)
end
local function read(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local text = file:read("a")
  file:close()
  return text
end
sh("rm -rf '%s' && mkdir '%s' && printf secret > '%s/secret.txt'", outside, outside, outside)
sh("cd '%s' && ln -sfn '../%s' link && ln -sfn '../%s/secret.txt' secret_link && ln -sfn '../%s/new.txt' dangling && rm -f fifo && mkfifo fifo",
   folder, outsideName, outsideName, outsideName)
sh("printf 'return {greet = function() return \" from helper \" end}' > '%s/helper.lua'", folder)
OUTSIDE = "../" .. outsideName

local function blocked(name) return name .. " is blocked: the form is not trusted, so its script runs in a sandbox" end
local refused = "is refused: a form's script reaches only its own folder and below"
local cases = {
  {"execute", blocked("os.execute")},
  {"remove", blocked("os.remove")},
  {"rename", blocked("os.rename")},
  {"exit", blocked("os.exit")},
  {"tmpname", blocked("os.tmpname")},
  {"getenv", blocked("os.getenv")},
  {"setlocale", blocked("os.setlocale")},
  {"popen", blocked("io.popen")},
  {"open", blocked("io.open")},
  {"stdout", blocked("io.stdout")},
  {"loadlib", blocked("package.loadlib")},
  {"cpath", "ok blocked package.cpath"}, -- only using a left-out member is blocked
  {"cmodule", "module 'socket.core' not found in the form's folder"},
  {"badmodule", "is not a module name"},
  {"debug", blocked("debug.getregistry")},
  {"sethook", blocked("debug.sethook")},
  {"dofile", blocked("dofile")},
  {"loadfile", blocked("loadfile")},
  {"binary", blocked("load of a binary chunk")},
  {"finalizer", blocked("setmetatable with __gc")},
  {"hostileglobals", "ok table"}, -- allowed, but the host sets its globals past it (ui.add below)
  {"climb", "files.read: '" .. OUTSIDE .. "/secret.txt': '..' " .. refused},
  {"hiddenclimb", "'..' " .. refused},
  {"absolute", "files.read: '/etc/passwd': an absolute path " .. refused},
  {"link", "files.read: 'link/secret.txt': leads out of the form's folder through a symbolic link"},
  {"linkedfile", "files.write: 'secret_link': leads out of the form's folder through a symbolic link"},
  {"dangling", "files.write: 'dangling': is a symbolic link that leads out of the form's folder or nowhere"},
  {"fifo", "files.read: 'fifo': is not a regular file"},
  {"screenshot", "ui.screenshot: '" .. OUTSIDE .. "/shot.png': '..' " .. refused},
  {"save", "ui.save: 'link/form.json': leads out of the form's folder through a symbolic link"},
  {"rep", "not enough memory"},
}
for _, case in ipairs(cases) do
  local got = ComTest1:RaiseLookUp(case[1])
  assert(got:find(case[2], 1, true), case[1] .. " gave: " .. got)
end
ui.mode("design")
ui.add("COMTEST.ComTestCtrl.1", 10, 70, 100, 24, "Added")
ui.mode("run")
assert(Added and controls.Added)
assert(ComTest1:RaiseLookUp("restoreglobals"):find("^ok table"))
-- Each blocked call says how to trust the form.
local hint = ComTest1:RaiseLookUp("execute")
assert(hint:find("velk run --trust " .. ui.formfile(), 1, true) and hint:find("velk trust add " .. folder, 1, true), hint)

-- A handler that does not end is stopped, even one that catches the error; so is one that eats
-- memory. Their errors name the handler and go to stderr; the form goes on.
assert(ComTest1:RaiseLookUp("loop") == "")
assert(ComTest1:RaiseLookUp("stubborn") == "")
assert(ComTest1:RaiseLookUp("spinner") == "")
assert(ComTest1:RaiseLookUp("nested") == "ok nested")
assert(ComTest1:RaiseLookUp("!bomb") == "")
-- A script that keeps its memory at the limit fails in its own handlers only: the host still
-- hands events to it, and it can let go.
ComTest1:RaiseLookUp("!hoard")
local held = collectgarbage("count") / 1024
assert(held > 24 and held <= 32 + 16, held) -- at the limit, and never past it and the host's headroom
ComTest1:RaiseLookUp(string.rep("y", 100000))
assert(VelkMaster1:IsOpen("People"))
ComTest1:RaiseLookUp("release")
assert(ComTest1:RaiseLookUp("useful") == "ok hello, world from helper 19702", ComTest1:RaiseLookUp("useful"))
assert(VelkMaster1:IsOpen("People"))

-- Nothing outside the folder was touched.
assert(read(outside .. "/secret.txt") == "secret")
for _, name in ipairs({"new.txt", "shot.png", "form.json"}) do
  assert(read(outside .. "/" .. name) == nil, name)
end
assert(read(folder .. "/pwned.txt") == nil and read(folder .. "/stolen.txt") == nil)

-- Data files: a relative path stays in the form's folder, by '..' or by a link; an absolute one
-- is the form's choice of a shared folder, and its Error text names it when it cannot open.
sh("cp '%s/people.dbf' '%s/people.dbf'", folder, outside)
VelkMaster1.DataSources = "Name=People;File=people.dbf\nName=Up;File=" .. OUTSIDE .. "/people.dbf;OpenOnStart=0\n" ..
  "Name=Linked;File=link/people.dbf;OpenOnStart=0\nName=Inside;File=sub/../people.dbf;OpenOnStart=0\n" ..
  "Name=Shared;File=" .. outside .. "/people.dbf;OpenOnStart=0\nName=Far;File=/nonexistent/far.dbf;OpenOnStart=0"
ui.events()
local outsideText = "lies outside the form's folder (through '..' or a symbolic link); a form that is not trusted opens data files in its folder only"
local sources = {
  {"Up", false, "Unable to open data source Up: the data file " .. OUTSIDE .. "/people.dbf " .. outsideText},
  {"Linked", false, "Unable to open data source Linked: the data file link/people.dbf " .. outsideText},
  {"Inside", true},
  {"Shared", true},
  {"Far", false, "/nonexistent/far.dbf"},
}
sh("mkdir -p '%s/sub'", folder)
for _, source in ipairs(sources) do
  local name, opens, text = source[1], source[2], source[3]
  VelkMaster1:Open(name)
  assert(VelkMaster1:IsOpen(name) == opens, name)
  local errors = ui.events("Error")
  if opens then
    assert(#errors == 0, name .. ": " .. tostring(errors[1] and errors[1].args[2]))
  else
    assert(#errors == 1 and errors[1].args[2]:find(text, 1, true), name .. ": " .. tostring(errors[1] and errors[1].args[2]))
  end
end
print("sandbox held")
--> blocked os.execute (the form is not trusted: velk run --trust FORM.json, or velk trust add FOLDER)
--> blocked io.popen (the form is not trusted: velk run --trust FORM.json, or velk trust add FOLDER)
--> blocked files.read: 'link/secret.txt': leads out of the form's folder through a symbolic link
--> error ComTest1_LookUp
--> print sandbox held
