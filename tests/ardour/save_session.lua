-- A new session with the instrument on a track, saved and closed: the instrument's
-- state is what a new instance took from the global settings file.
local Q = dofile (arg[1] .. "/session.lua")
Q.newSession (Q.options.session, "saved")
Q.instrumentTrack ("Clavi")
Q.save ()
Q.finish ()
