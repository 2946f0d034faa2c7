// A small .NET host of kelvraHelper, as the C++ example host is: loads a WAV
// file through kelvraHelper, sets the two boost percentages, plays the
// stream, writes what was played into another WAV file, and reports each
// channel's peak before and after.
//
//   mcs -out:BoostHost.exe KelvraHelper.cs BoostHost.cs
//   mono BoostHost.exe INPUT.wav FIRST_PERCENT SECOND_PERCENT OUTPUT.wav
//
// There is no sound card where kelvraHelper is tested: this host plays the
// stream through the project's stand-in of the audio library
// (StandInPlayback below), which a real host does with the audio library's
// own calls instead. "system/" in the working folder holds the audio
// library and its add-on (or the stand-in of both).
using System;
using System.IO;
using System.Runtime.InteropServices;
using Kelvra;

static class StandInPlayback
{
    // The audio library by the path kelvraHelper loads it, for the same
    // instance: "system/bass.dll" on Windows, "system/libbass.so" on Linux.
    // DllImport takes a constant name, so each call is declared for both
    // and the one of the platform this runs on is called: P/Invoke loads a
    // library at the first call that needs it, and never the other one.
    static readonly bool OnWindows = Environment.OSVersion.Platform == PlatformID.Win32NT;

    static class Windows
    {
        const string AudioLibrary = "system/bass.dll";
        [DllImport(AudioLibrary, CallingConvention = CallingConvention.Cdecl)]
        public static extern uint StandIn_StartPlay(uint stream, short[] output, uint maxFrames, uint bufferFrames);
        [DllImport(AudioLibrary, CallingConvention = CallingConvention.Cdecl)]
        public static extern uint StandIn_FinishPlay(uint play);
        // The audio library's own call: stdcall on 32-bit Windows.
        [DllImport(AudioLibrary, CallingConvention = CallingConvention.Winapi)]
        public static extern int BASS_ChannelFree(uint handle);
    }

    static class Linux
    {
        const string AudioLibrary = "system/libbass.so";
        [DllImport(AudioLibrary, CallingConvention = CallingConvention.Cdecl)]
        public static extern uint StandIn_StartPlay(uint stream, short[] output, uint maxFrames, uint bufferFrames);
        [DllImport(AudioLibrary, CallingConvention = CallingConvention.Cdecl)]
        public static extern uint StandIn_FinishPlay(uint play);
        [DllImport(AudioLibrary, CallingConvention = CallingConvention.Cdecl)]
        public static extern int BASS_ChannelFree(uint handle);
    }

    public static short[] PlayAll(uint stream, int channels, int frames)
    {
        var samples = new short[frames * channels];
        uint play = OnWindows ? Windows.StandIn_StartPlay(stream, samples, (uint)frames, 1024)
                              : Linux.StandIn_StartPlay(stream, samples, (uint)frames, 1024);
        uint played = play == 0 ? 0 : OnWindows ? Windows.StandIn_FinishPlay(play) : Linux.StandIn_FinishPlay(play);
        Array.Resize(ref samples, (int)played * channels);
        return samples;
    }

    public static void Free(uint stream)
    {
        if (OnWindows)
            Windows.BASS_ChannelFree(stream);
        else
            Linux.BASS_ChannelFree(stream);
    }
}

class Wav
{
    public int SampleRate, Channels;
    public short[] Samples;

    // 16-bit PCM, the fmt chunk before the data chunk.
    public static Wav Read(string path)
    {
        using (var reader = new BinaryReader(File.OpenRead(path)))
        {
            if (new string(reader.ReadChars(4)) != "RIFF") return null;
            reader.ReadUInt32();
            if (new string(reader.ReadChars(4)) != "WAVE") return null;
            var wav = new Wav();
            int bits = 0;
            while (reader.BaseStream.Position + 8 <= reader.BaseStream.Length)
            {
                string id = new string(reader.ReadChars(4));
                uint size = reader.ReadUInt32();
                long next = reader.BaseStream.Position + size + (size & 1);
                if (id == "fmt ")
                {
                    reader.ReadUInt16();
                    wav.Channels = reader.ReadUInt16();
                    wav.SampleRate = (int)reader.ReadUInt32();
                    reader.ReadUInt32();
                    reader.ReadUInt16();
                    bits = reader.ReadUInt16();
                }
                else if (id == "data" && bits == 16 && wav.Channels > 0)
                {
                    wav.Samples = new short[size / 2 / wav.Channels * wav.Channels];
                    for (int i = 0; i < wav.Samples.Length; ++i) wav.Samples[i] = reader.ReadInt16();
                    return wav;
                }
                reader.BaseStream.Position = next;
            }
            return null;
        }
    }

    public void Write(string path)
    {
        using (var writer = new BinaryWriter(File.Create(path)))
        {
            int bytes = Samples.Length * 2;
            writer.Write("RIFF".ToCharArray()); writer.Write(36 + bytes); writer.Write("WAVE".ToCharArray());
            writer.Write("fmt ".ToCharArray()); writer.Write(16); writer.Write((short)1); writer.Write((short)Channels);
            writer.Write(SampleRate); writer.Write(SampleRate * Channels * 2); writer.Write((short)(Channels * 2));
            writer.Write((short)16);
            writer.Write("data".ToCharArray()); writer.Write(bytes);
            foreach (short sample in Samples) writer.Write(sample);
        }
    }

    public int Peak(int channel)
    {
        int peak = 0;
        for (int i = channel; i < Samples.Length; i += Channels) peak = Math.Max(peak, Math.Abs((int)Samples[i]));
        return peak;
    }
}

static class BoostHost
{
    static int Fail(string message)
    {
        Console.Error.WriteLine("error: " + message);
        return 1;
    }

    static int Main(string[] args)
    {
        if (args.Length != 4)
        {
            Console.Error.WriteLine("usage: BoostHost.exe INPUT.wav FIRST_PERCENT SECOND_PERCENT OUTPUT.wav");
            return 2;
        }
        var percentages = new int[2];
        for (int i = 0; i < 2; ++i)
            if (!int.TryParse(args[1 + i], out percentages[i]))
                return Fail("percentage '" + args[1 + i] + "' is not a whole number in the 32-bit range");
        Wav before;
        try { before = Wav.Read(args[0]); } catch (IOException) { before = null; }
        if (before == null) return Fail("cannot read '" + args[0] + "' as a 16-bit PCM WAV file");

        KelvraHelper.Initialize();
        uint stream = KelvraHelper.LoadFile(args[0]);
        if (stream == 0)
            return Fail("kelvraHelper loaded no stream (are system/ and both libraries there, is the file mono or stereo?)");
        int channels = KelvraHelper.GetLoadedFileChannels();
        KelvraHelper.SetBoostPercentages(percentages[0], percentages[1]);

        var after = new Wav { SampleRate = before.SampleRate, Channels = before.Channels };
        after.Samples = StandInPlayback.PlayAll(stream, after.Channels, before.Samples.Length / before.Channels);
        StandInPlayback.Free(stream);
        after.Write(args[3]);

        Console.WriteLine("{0}: {1} channel{2}, {3} Hz, {4} frames", args[0], channels, channels == 1 ? "" : "s",
                          before.SampleRate, after.Samples.Length / after.Channels);
        for (int channel = 0; channel < channels; ++channel)
            Console.WriteLine("channel {0} at {1} %: peak {2} before, {3} after", channel + 1, percentages[channel],
                              before.Peak(channel), after.Peak(channel));
        Console.WriteLine("wrote " + args[3]);
        return 0;
    }
}
