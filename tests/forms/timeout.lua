-- A script that never ends: the run stops at its --timeout, and still writes its transcript.
print("before")
while true do end
--> print before
--> timeout
