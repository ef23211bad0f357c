-- A new session: the same sine (options.frequency, options.peak) on three audio tracks,
-- "dry" without the effect, "through" with the effect as it starts, "effect" with the
-- effect's parameters set to options.set ("index:value,..."); each recorded onto a take.
local Q = dofile (arg[1] .. "/session.lua")
Q.newSession (Q.options.session, "effect")
local frequency, peak = tonumber (Q.options.frequency), tonumber (Q.options.peak)
local takes = { Q.take (Q.sineTrack ("dry", frequency, peak, false)),
	Q.take (Q.sineTrack ("through", frequency, peak, true)) }
local t = Q.sineTrack ("effect", frequency, peak, true)
for setting in Q.options.set:gmatch ("[^,]+") do
	local index, value = setting:match ("^(%d+):([%d.]+)$")
	Q.setParameter (t, tonumber (index), tonumber (value))
end
Q.reportParameters (t, tonumber (Q.options.parameters))
takes[#takes + 1] = Q.take (t)
Q.record (tonumber (Q.options.frames), takes)
Q.reportTakes (takes)
Q.finish ()
