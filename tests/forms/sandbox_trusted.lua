-- The same form trusted (--trust, or its folder in the user's list): its script has the full
-- libraries and its data files may lie beside its folder. Its files table stays confined.
local folder = ui.formfile():match("^(.*)/[^/]+$")
local outsideName = folder:match("[^/]+$") .. ".outside"
local outside = folder .. "/../" .. outsideName
assert(os.execute(string.format("rm -rf '%s' && mkdir '%s' && cp '%s/people.dbf' '%s/'", outside, outside, folder, outside)))
OUTSIDE = "../" .. outsideName

assert(ComTest1:RaiseLookUp("getenv") == "ok " .. os.getenv("HOME"))
assert(ComTest1:RaiseLookUp("debug"):find("^ok table"))
assert(ComTest1:RaiseLookUp("tmpname"):find("^ok /"))
local climb = ComTest1:RaiseLookUp("climb")
assert(climb:find("'..' is refused", 1, true), climb)

VelkMaster1.DataSources = "Name=People;File=people.dbf\nName=Up;File=" .. OUTSIDE .. "/people.dbf;OpenOnStart=0"
VelkMaster1:Open("Up")
assert(VelkMaster1:IsOpen("Up"))
assert(#ui.events("Error") == 0)
print("trusted")
--> print trusted
