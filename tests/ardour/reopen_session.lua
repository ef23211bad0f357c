-- The session of save_session.lua, opened again: its instrument plays options.midi onto a take.
local Q = dofile (arg[1] .. "/session.lua")
Q.openSession (Q.options.session, "saved")
local clavi = Q.findInstrument ("Clavi")
Q.send (clavi, Q.options.midi)
local takes = { Q.take (clavi) }
Q.record (tonumber (Q.options.frames), takes)
Q.reportTakes (takes)
Q.finish ()
