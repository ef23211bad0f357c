ardour {
	["type"] = "dsp",
	name = "Quibo Test Click",
	category = "Utility",
	license = "MIT",
	author = "Quibo",
	description = [[One sample at full scale on every output at an exact session frame while the transport rolls, silence elsewhere: a take of it shows where a recording puts that frame.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 }, }
end

function dsp_params ()
	return { { type = "input", name = "frame", min = -1, max = 16777216, default = -1, integer = true } }
end

function dsp_run (ins, outs, n_samples)
	local start = Session:transport_sample ()
	local at = math.floor (CtrlPorts:array ()[1]) - start + 1
	local rolling = Session:transport_rolling ()
	for c = 1, #outs do
		local out = outs[c]:array ()
		for i = 1, n_samples do out[i] = 0 end
		if rolling and at >= 1 and at <= n_samples then out[at] = 1 end
	end
end
