ardour {
	["type"] = "dsp",
	name = "Quibo Test MIDI Events",
	category = "Utility",
	license = "MIT",
	author = "Quibo",
	description = [[Sends up to four three-byte MIDI messages, each on an exact session frame while the transport rolls; passes its MIDI input through.]]
}

local kEvents = 4

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, }
end

-- Four parameters per message: its frame (-1 for none), status and two data bytes.
-- Frames are exact as floats up to 2^24, over five minutes at 48 kHz.
function dsp_params ()
	local params = {}
	for e = 1, kEvents do
		params[#params + 1] = { type = "input", name = "frame " .. e, min = -1, max = 16777216, default = -1, integer = true }
		params[#params + 1] = { type = "input", name = "status " .. e, min = 0, max = 255, default = 0, integer = true }
		params[#params + 1] = { type = "input", name = "data1 " .. e, min = 0, max = 127, default = 0, integer = true }
		params[#params + 1] = { type = "input", name = "data2 " .. e, min = 0, max = 127, default = 0, integer = true }
	end
	return params
end

function dsp_run (_, _, n_samples)
	local out = 1
	for _, event in pairs (midiin) do
		midiout[out] = event
		out = out + 1
	end
	if not Session:transport_rolling () then return end
	-- The session frame of this cycle's first sample: nothing on these tracks has latency.
	local start = Session:transport_sample ()
	local ctrl = CtrlPorts:array ()
	for e = 0, kEvents - 1 do
		local frame = math.floor (ctrl[e * 4 + 1])
		if frame >= start and frame < start + n_samples then
			local bytes = { math.floor (ctrl[e * 4 + 2]), math.floor (ctrl[e * 4 + 3]), math.floor (ctrl[e * 4 + 4]) }
			midiout[out] = { time = frame - start + 1, data = bytes }  -- times count from 1
			out = out + 1
		end
	end
end
