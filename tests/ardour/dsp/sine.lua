ardour {
	["type"] = "dsp",
	name = "Quibo Test Sine",
	category = "Utility",
	license = "MIT",
	author = "Quibo",
	description = [[A sine of a set frequency and peak level on every output, replacing the input; its phase is zero at session frame 0.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 }, }
end

function dsp_params ()
	return {
		{ type = "input", name = "frequency", min = 20, max = 20000, default = 440, unit = "Hz" },
		{ type = "input", name = "peak", min = 0, max = 1, default = 0.5 },
	}
end

function dsp_run (ins, outs, n_samples)
	local ctrl = CtrlPorts:array ()
	local step = 2 * math.pi * ctrl[1] / Session:nominal_sample_rate ()
	local start = Session:transport_sample ()
	for c = 1, #outs do
		local out = outs[c]:array ()
		for i = 1, n_samples do
			out[i] = ctrl[2] * math.sin (step * (start + i - 1))
		end
	end
end
