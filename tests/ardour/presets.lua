-- A new session: two instrument tracks, each with a factory preset loaded by its label
-- (options.first, options.second), both playing options.midi onto takes; Ardour's
-- parameter values after loading are reported.
local Q = dofile (arg[1] .. "/session.lua")
Q.newSession (Q.options.session, "presets")
local takes = {}
for _, name in ipairs ({ "first", "second" }) do
	local t = Q.instrumentTrack (name)
	local plugin = t.plugin:to_insert ():plugin (0)
	local preset = plugin:preset_by_label (Q.options[name])
	assert (preset, "no preset " .. Q.options[name])
	assert (plugin:load_preset (preset), "cannot load " .. Q.options[name])
	Q.send (t, Q.options.midi)
	Q.reportParameters (t, tonumber (Q.options.parameters))
	takes[#takes + 1] = Q.take (t)
end
Q.record (tonumber (Q.options.frames), takes)
Q.reportTakes (takes)
Q.finish ()
