-- A new session: two instrument tracks play options.midi onto takes; on the track
-- "automated", parameter options.parameter follows an automation lane through the
-- points options.points ("frame:value,..."), in Play mode.
local Q = dofile (arg[1] .. "/session.lua")
Q.newSession (Q.options.session, "automation")
local takes = {}
for _, name in ipairs ({ "steady", "automated" }) do
	local t = Q.instrumentTrack (name)
	Q.send (t, Q.options.midi)
	if name == "automated" then
		local parameter = tonumber (Q.options.parameter)
		local list, curve = ARDOUR.LuaAPI.plugin_automation (t.plugin, parameter)
		assert (not list:isnil (), "no automation lane")
		for point in Q.options.points:gmatch ("[^,]+") do
			local frame, value = point:match ("^(%d+):([%d.]+)$")
			curve:add (Temporal.timepos_t (tonumber (frame)), tonumber (value), false, false)
		end
		local control = t.plugin:to_insert ():to_automatable ():automation_control (
			Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, parameter), false)
		assert (not control:isnil (), "no automation control")
		control:set_automation_state (ARDOUR.AutoState.Play)
	end
	takes[#takes + 1] = Q.take (t)
end
Q.record (tonumber (Q.options.frames), takes)
Q.reportTakes (takes)
Q.finish ()
