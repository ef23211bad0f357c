-- A new session: the instrument on a MIDI track plays options.midi, recorded onto a take.
local Q = dofile (arg[1] .. "/session.lua")
Q.newSession (Q.options.session, "render")
local clavi = Q.instrumentTrack ("Clavi")
Q.send (clavi, Q.options.midi)
local takes = { Q.take (clavi) }
Q.record (tonumber (Q.options.frames), takes)
Q.reportTakes (takes)
Q.finish ()
