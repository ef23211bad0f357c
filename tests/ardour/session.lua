-- What the scenarios share: a session on the Dummy backend, the plug-ins on tracks,
-- MIDI on exact frames, takes recorded from a track's outputs, and the report that the
-- test reads. A scenario starts with
--   local Q = dofile (arg[1] .. "/session.lua")
-- and takes its options from the remaining arguments, each "key=value".
local Q = {}

Q.rate = 48000
Q.instrumentUri = "urn:quibo:clavi"
Q.effectUri = "urn:quibo:clavi-fx"

Q.options = {}
for i = 2, #arg do
	local key, value = arg[i]:match ("^([^=]+)=(.*)$")
	assert (key, "an option is key=value: " .. arg[i])
	Q.options[key] = value
end

local report = assert (io.open (assert (Q.options.report, "no report=FILE"), "w"))

-- One line of tab-separated fields: file names may hold spaces.
function Q.report (...)
	local parts = {}
	for _, v in ipairs ({ ... }) do parts[#parts + 1] = tostring (v) end
	report:write (table.concat (parts, "\t") .. "\n")
	report:flush ()
end

-- "10x Speed" runs the engine faster than real time and never drops a cycle.
local function startEngine ()
	local backend = assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no Dummy backend")
	backend:set_driver ("10x Speed")
	backend:set_device_name ("Silence")
end

function Q.newSession (folder, name)
	startEngine ()
	return assert (create_session (folder, name, Q.rate), "cannot create a session in " .. folder)
end

function Q.openSession (folder, name)
	startEngine ()
	return assert (load_session (folder, name), "cannot open the session in " .. folder)
end

function Q.save ()
	assert (Session:save_state ("", false, false, false, false, false) == 0, "saving failed")
end

-- A MIDI track playing the instrument, fed by a processor that sends MIDI on exact frames.
function Q.instrumentTrack (name)
	local info = ARDOUR.LuaAPI.new_plugin_info (Q.instrumentUri, ARDOUR.PluginType.LV2)
	assert (not info:isnil (), "the instrument is not found")
	local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
	local stereo = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
	local tracks = Session:new_midi_track (midi, stereo, true, info, nil, nil, 1, name,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	assert (tracks:size () == 1, "no MIDI track")
	local track = tracks:front ()
	local events = ARDOUR.LuaAPI.new_luaproc (Session, "Quibo Test MIDI Events")
	assert (not events:isnil (), "the MIDI event processor is not found")
	assert (track:add_processor_by_index (events, 0, nil, true) == 0, "cannot add the MIDI event processor")
	return Q.findInstrument (name)
end

-- A track made by instrumentTrack, in this session or a saved one.
function Q.findInstrument (name)
	local track = Session:route_by_name (name):to_track ()
	assert (not track:isnil (), "no track " .. name)
	local t = { name = name, track = track }
	for i = 0, 8 do
		local proc = track:nth_plugin (i)
		if proc:isnil () then break end
		if proc:display_name () == "Quibo Test MIDI Events" then t.events = proc else t.plugin = proc end
	end
	assert (t.events and t.plugin, "track " .. name .. " lacks its processors")
	return t
end

-- Up to four messages for a track's MIDI sender, "frame:status:data1:data2" each,
-- separated by commas (the test's notation: numbers in decimal).
function Q.send (t, messages)
	local slot = 0
	for message in (messages or ""):gmatch ("[^,]+") do
		local values = {}
		for number in message:gmatch ("[^:]+") do values[#values + 1] = assert (tonumber (number), message) end
		assert (#values == 4 and slot < 4, "not a message: " .. message)
		for k = 1, 4 do
			assert (ARDOUR.LuaAPI.set_processor_param (t.events, slot * 4 + k - 1, values[k]), "cannot set an event")
		end
		slot = slot + 1
	end
end

-- A stereo audio track whose input is a generated sine, through the effect if asked.
function Q.sineTrack (name, frequency, peak, withEffect)
	local track = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true):front ()
	track:input ():disconnect_all (nil)
	local sine = ARDOUR.LuaAPI.new_luaproc (Session, "Quibo Test Sine")
	assert (not sine:isnil (), "the sine processor is not found")
	assert (track:add_processor_by_index (sine, 0, nil, true) == 0, "cannot add the sine")
	assert (ARDOUR.LuaAPI.set_processor_param (sine, 0, frequency), "cannot set the frequency")
	assert (ARDOUR.LuaAPI.set_processor_param (sine, 1, peak), "cannot set the level")
	local t = { name = name, track = track }
	if withEffect then
		t.plugin = ARDOUR.LuaAPI.new_plugin (Session, Q.effectUri, ARDOUR.PluginType.LV2, "")
		assert (not t.plugin:isnil (), "the effect is not found")
		assert (track:add_processor_by_index (t.plugin, 1, nil, true) == 0, "cannot add the effect")
	end
	return t
end

function Q.setParameter (t, index, value)
	assert (ARDOUR.LuaAPI.set_processor_param (t.plugin, index, value), "cannot set parameter " .. index)
end

-- Where a recording puts the timeline's frames is Ardour's choice: while Ardour connected
-- new tracks itself, most takes lay 1040 frames late and some on time, not alike within
-- one session. So each take records a third channel, a click on a known frame from a
-- track of its own, and the test lays every take on the timeline by its click.
Q.clickFrame = 4321
local clickTrack  -- made by the first take, or found in a saved session

-- A record-armed audio track that takes the outputs of track t, and the click.
function Q.take (t)
	if not clickTrack then
		clickTrack = Session:route_by_name ("Click")
	end
	if clickTrack:isnil () then
		clickTrack = Session:new_audio_track (2, 2, nil, 1, "Click", ARDOUR.PresentationInfo.max_order,
			ARDOUR.TrackMode.Normal, true):front ()
		clickTrack:input ():disconnect_all (nil)
		local click = ARDOUR.LuaAPI.new_luaproc (Session, "Quibo Test Click")
		assert (not click:isnil (), "the click processor is not found")
		assert (clickTrack:add_processor_by_index (click, 0, nil, true) == 0, "cannot add the click")
		assert (ARDOUR.LuaAPI.set_processor_param (click, 0, Q.clickFrame), "cannot place the click")
	end
	local take = Session:new_audio_track (3, 2, nil, 1, "Take " .. t.name, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true):front ()
	take:input ():disconnect_all (nil)
	local sources = { t.track:output ():audio (0), t.track:output ():audio (1), clickTrack:output ():audio (0) }
	for c = 0, 2 do
		assert (take:input ():audio (c):connect (sources[c + 1]:name ()) == 0, "cannot connect")
	end
	take:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	return { name = t.name, track = take }
end

local function waitFor (what, condition, seconds)
	for _ = 1, seconds * 100 do
		if condition () then return end
		sleep (0.01)
	end
	error ("timed out waiting for " .. what)
end

-- Records at least `frames` frames from frame 0 onto every armed take, with room for a
-- take that lies late.
function Q.record (frames, takes)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor ("the locate", function () return Session:transport_sample () == 0 end, 10)
	Session:maybe_enable_record (false)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	waitFor ("the recording", function () return Session:transport_sample () >= frames + 8192 end, 60)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor ("the stop", function () return not Session:transport_rolling () end, 10)
	for _, take in ipairs (takes) do
		waitFor ("the take of " .. take.name, function () return take.track:playlist ():region_list ():size () > 0 end, 10)
	end
end

-- Each take as "take <name> <region position> <offset into its files> <length> <click frame>"
-- and its three files: left, right, click.
function Q.reportTakes (takes)
	for _, take in ipairs (takes) do
		local regions = take.track:playlist ():region_list ()
		assert (regions:size () == 1, "one region per take")
		local region
		for r in regions:iter () do region = r end
		local files = {}
		for c = 0, 2 do files[#files + 1] = region:source (c):to_filesource ():path () end
		Q.report ("take", take.name, region:position ():samples (), region:start ():samples (),
			region:length ():samples (), Q.clickFrame, files[1], files[2], files[3])
	end
end

-- The value Ardour holds for each of the plug-in's parameters, as "parameter <name> <index> <value>".
function Q.reportParameters (t, count)
	for n = 0, count - 1 do
		local value, refs = ARDOUR.LuaAPI.get_processor_param (t.plugin, n)
		assert (refs[3], "no parameter " .. n)
		Q.report ("parameter", t.name, n, string.format ("%.9g", value))
	end
end

-- The test takes a report without this line as a failed run.
function Q.finish ()
	Q.report ("done")
	report:close ()
	close_session ()
end

return Q
