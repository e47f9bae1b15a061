/*
 * Tests the sound and haptics services without any audio device. WAV files are built in memory,
 * damaged in known ways and parsed; clips are loaded from disk; sources play into an
 * AudioRecorder, whose records show what was played, when and how loud. Playing time is driven by
 * world.Step with frames of 1/60 s, so 30 frames are half a second. Haptics are checked the same
 * way, through their records and their event.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/AudioSource.h"
#include "engine/services/Haptics.h"
#include "engine/services/ServiceTypes.h"
#include "engine/services/WavFile.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes the low byte first, as WAV requires: 8000 is 0x1F40 and is stored as 40 1F. The vector
// must already reach past the last byte written, since nothing here grows it.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A mono 16-bit WAV of `frames` frames at `rate`; fmt at 12, data header at 36.
std::vector<uint8_t> MakeWav(uint32_t frames, uint32_t rate = 8000) {
  std::vector<uint8_t> b(44 + frames * 2, 0);
  std::memcpy(&b[0], "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
  Put32(b, 4, uint32_t(b.size() - 8));
  std::memcpy(&b[8], "WAVE", 4);
  std::memcpy(&b[12], "fmt ", 4);
  Put32(b, 16, 16);
  Put16(b, 20, 1);
  Put16(b, 22, 1);
  Put32(b, 24, rate);
  // Bytes per second: one channel of two bytes makes a frame of 2 bytes, the same 2 that is stored
  // as the block size at 32.
  Put32(b, 28, rate * 2);
  Put16(b, 32, 2);
  Put16(b, 34, 16);
  std::memcpy(&b[36], "data", 4);
  Put32(b, 40, frames * 2);
  return b;
}

TEST(WavFileTest, ReadsTheHeaderOfAPlainPcmFile) {
  WavInfo info;
  ASSERT_EQ(ParseWav(MakeWav(4000), info), "");
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 8000);
  EXPECT_EQ(info.bitsPerSample, 16);
  EXPECT_EQ(info.dataOffset, 44u);
  EXPECT_EQ(info.frames(), 4000u);
  // 4000 frames at 8000 per second.
  EXPECT_DOUBLE_EQ(info.seconds(), 0.5);
}

TEST(WavFileTest, SkipsUnknownChunksWithTheirPadding) {
  std::vector<uint8_t> b = MakeWav(10);
  // A 3-byte "LIST" chunk (padded to 4) between fmt and data.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Byte 36 is where the fmt chunk ends. The 12 inserted bytes move the data header to 48 and the
  // samples to 56. A parser that ignored the padding byte would look for the next chunk at 47 and
  // miss it.
  b.insert(b.begin() + 36, list.begin(), list.end());
  WavInfo info;
  ASSERT_EQ(ParseWav(b, info), "");
  EXPECT_EQ(info.dataOffset, 56u);
  EXPECT_EQ(info.frames(), 10u);
}

// One way to damage a good file. The function edits the bytes in place, and error is a part of the
// expected message, not the whole of it.
struct BrokenWav {
  const char* name;
  void (*breakIt)(std::vector<uint8_t>&);
  const char* error;
};

void PrintTo(const BrokenWav& c, std::ostream* os) { *os << c.name; }

// Every case starts from MakeWav(100): 244 bytes, of which 200 are samples. DataBeforeFmt renames
// the fmt chunk, so it is skipped as unknown and the data chunk comes first. HugeChunk claims a
// size that wraps in 32-bit arithmetic: 20 + 0xFFFFFFF0 gives 4, which would look as if it fitted
// the file.
const BrokenWav kBroken[] = {
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, "at byte 0: expected a 'RIFF' header"},
    {"NotRiff", [](std::vector<uint8_t>& b) { std::memcpy(&b[0], "OggS", 4); }, "at byte 0: expected a 'RIFF'"},
    {"Compressed", [](std::vector<uint8_t>& b) { Put16(b, 20, 2); }, "at byte 20: expected PCM (1) or float (3)"},
    {"NoChannels", [](std::vector<uint8_t>& b) { Put16(b, 22, 0); }, "at byte 22: expected 1 to 8 channels"},
    {"ZeroRate", [](std::vector<uint8_t>& b) { Put32(b, 24, 0); }, "at byte 24: expected a sample rate"},
    {"OddBits", [](std::vector<uint8_t>& b) { Put16(b, 34, 12); }, "at byte 34: expected 8, 16, 24 or 32 bits"},
    {"WrongBlock", [](std::vector<uint8_t>& b) { Put16(b, 32, 3); }, "at byte 32: expected a block size of 2"},
    {"CutShort", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }, "at byte 36: chunk claims 200 bytes"},
    {"HalfFrame",
     [](std::vector<uint8_t>& b) {
       // The claimed size and the real length shrink together, to 199 bytes, so the chunk still
       // fits the file and the check for whole frames is the one that fails.
       Put32(b, 40, 199);
       b.pop_back();
     },
     "whole frames of 2 bytes"},
    {"NoData", [](std::vector<uint8_t>& b) { b.resize(36); }, "at byte 36: expected a 'data' chunk"},
    {"DataBeforeFmt", [](std::vector<uint8_t>& b) { std::memcpy(&b[12], "junk", 4); },
     "at byte 36: expected the 'fmt ' chunk before"},
    {"HugeChunk", [](std::vector<uint8_t>& b) { Put32(b, 16, 0xFFFFFFF0u); }, "at byte 12: chunk claims"},
};

class WavBrokenTest : public ::testing::TestWithParam<BrokenWav> {};

TEST_P(WavBrokenTest, NamesThePlaceAndWhatWasExpected) {
  std::vector<uint8_t> b = MakeWav(100);
  GetParam().breakIt(b);
  WavInfo info;
  EXPECT_NE(ParseWav(b, info).find(GetParam().error), std::string::npos) << ParseWav(b, info);
}

INSTANTIATE_TEST_SUITE_P(Files, WavBrokenTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClipTest, EveryShippedSoundLoads) {
  const std::string content = std::string(FF_SOURCE_DIR) + "/content";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content + "/audio")) {
    // Other files may lie in the folder; subfolders are not searched.
    if (entry.path().extension() != ".wav") continue;
    AudioClip clip;
    clip.file = entry.path().filename().string();
    EXPECT_EQ(clip.OnLoaded(content), "");
    EXPECT_GT(clip.length(), 0.0f) << clip.file;
    EXPECT_EQ(clip.samples().size(), clip.info().dataSize);
    ++count;
  }
  // Without a minimum the test would pass on a folder that holds no sounds.
  EXPECT_GE(count, 2);
}

TEST(AudioClipTest, LoadErrorsNameTheAssetTheFileAndTheProblem) {
  test::TempDir content;
  std::filesystem::create_directories(content / "audio");
  std::vector<uint8_t> bad = MakeWav(10);
  Put16(bad, 22, 0);
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // clip loads it.
  std::ofstream(content / "audio/bad.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), bad.size());

  struct Case {
    std::string file, error;
  };
  // The first two names are well formed and fail on the file itself. The others are refused as
  // names: empty, climbing out of the folder, absolute, or using a backslash.
  for (const Case& c :
       {Case{"bad.wav", "bad.wav: not a usable WAV file, at byte 22"},
        Case{"missing.wav", "missing.wav: expected a WAV file, there is none"}, Case{"", "expected a WAV file name"},
        Case{"../secret.wav", "(no '..', no absolute path), got '../secret.wav'"},
        Case{"/etc/passwd", "got '/etc/passwd'"}, Case{"sub\\x.wav", "got 'sub\\x.wav'"}}) {
    AudioClip clip;
    clip.assetName = "sounds/pass";
    clip.file = c.file;
    const std::string error = clip.OnLoaded(content.path());
    // Whatever the cause, the message starts from the asset and the field, so whoever edits the
    // data can find the entry.
    EXPECT_NE(error.find("audio/sounds/pass: field \"file\": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    RegisterServiceTypes(types);
    WavInfo info;
    ParseWav(MakeWav(4000), info);  // 0.5 s
    // The clips get a header but no samples, because the sources here need only the length of 0.5
    // s.
    for (auto* c : {&blip, &music}) c->SetSound(info, {});
    blip.assetName = "sounds/blip";
    music.assetName = "sounds/music";
  }

  // Built as a loader builds: fields first, then the lifecycle.
  AudioSource& MakeSource(bool playOnAwake, bool loop = false) {
    SceneObject& o = world.NewObject("Speaker");
    auto& s = static_cast<AudioSource&>(world.NewComponent(o, *types.Find("AudioSource")));
    s.clip = &music;
    s.playOnAwake = playOnAwake;
    s.loop = loop;
    s.volume = 0.8f;
    // Awaken is what starts a source with playOnAwake, so the clip, loop and volume have to be set
    // before it.
    world.Awaken(o);
    return s;
  }

  // Order matters: the world is built on the registry and the recorder lives in the world, so
  // types must come first and be destroyed last.
  TypeRegistry types;
  World world{types};
  AudioRecorder& recorder = world.AddSubsystem<AudioRecorder>();
  AudioClip blip, music;
};

TEST_F(AudioSourceTest, RegisteredWithItsFieldsOperationsAndAssetFolder) {
  const TypeInfo* source = types.Find("AudioSource");
  ASSERT_TRUE(source);
  for (const char* f : {"clip", "loop", "playOnAwake", "volume"}) EXPECT_TRUE(source->FindField(f)) << f;
  EXPECT_TRUE(source->FindOp("Play"));
  const TypeInfo* clip = types.Find("AudioClip");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->isAsset);
  EXPECT_EQ(clip->assetFolder, "audio");
  EXPECT_TRUE(clip->FindField("file"));
}

TEST_F(AudioSourceTest, PlayOnAwakeAndOneShotsAreRecordedWithTheirTime) {
  AudioSource& s = MakeSource(true);
  // No step has run yet: the sound is recorded during Awaken itself.
  ASSERT_EQ(recorder.records.size(), 1u);
  EXPECT_EQ(recorder.records[0].kind, SoundRecord::Kind::Play);
  EXPECT_EQ(recorder.records[0].clip, "sounds/music");
  EXPECT_EQ(recorder.records[0].object, "Speaker");
  EXPECT_FLOAT_EQ(recorder.records[0].volume, 0.8f);

  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  s.PlayOneShot(&blip, 0.5f);
  s.PlayOneShot(nullptr);  // nothing to play: nothing recorded
  ASSERT_EQ(recorder.records.size(), 2u);
  const SoundRecord& shot = recorder.records[1];
  EXPECT_EQ(shot.kind, SoundRecord::Kind::OneShot);
  EXPECT_EQ(shot.clip, "sounds/blip");
  EXPECT_NEAR(shot.time, 0.5, 1e-4);
  EXPECT_EQ(shot.frame, 30);
  // The scale of the one-shot multiplies the source's volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(shot.volume, 0.4f);
  EXPECT_EQ(recorder.Count("sounds/blip"), 1u);
  EXPECT_EQ(s.clip.get(), &music);  // a one-shot leaves the source's own clip alone
}

TEST_F(AudioSourceTest, NoPlayOnAwakeMeansSilenceUntilPlay) {
  AudioSource& s = MakeSource(false);
  EXPECT_TRUE(recorder.records.empty());
  EXPECT_FALSE(s.isPlaying());
  ASSERT_TRUE(CallOp(s, "Play"));  // as level data would call it
  EXPECT_EQ(recorder.Count("sounds/music"), 1u);
}

TEST_F(AudioSourceTest, PlayingLastsTheClipInRealTimeUnlessLooping) {
  AudioSource& once = MakeSource(true);
  AudioSource& looped = MakeSource(true, true);
  // If the clip followed scaled time, 31 frames would count as only about 0.05 s and the source
  // would still be playing at the end.
  world.time().timeScale = 0.1f;  // the clip runs on real time
  // The clip lasts 30 frames. Checking after 29 and 31 keeps clear of the exact end, where
  // rounding could decide either way.
  for (int i = 0; i < 29; ++i) world.Step(kFrame);
  EXPECT_TRUE(once.isPlaying());
  for (int i = 0; i < 2; ++i) world.Step(kFrame);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_TRUE(recorder.records[1].loop);
}

TEST_F(AudioSourceTest, DeactivatingStopsTheSource) {
  AudioSource& s = MakeSource(true, true);
  // The source loops, so it would not end by itself; the Stop record must come from the
  // deactivation.
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  ASSERT_EQ(recorder.records.size(), 2u);
  EXPECT_EQ(recorder.records[1].kind, SoundRecord::Kind::Stop);
  s.gameObject().SetActive(true);  // play on awake again, like enabling a music object
  // The two plays are counted; the Stop record between them is not.
  EXPECT_EQ(recorder.Count("sounds/music"), 2u);
}

TEST_F(AudioSourceTest, VolumeFromDataIsClamped) {
  AudioSource& s = MakeSource(false);
  // NaN fails every comparison, so an ordinary clamp would let it through; it has to come out as
  // silence.
  for (float v : {-1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    s.volume = v;
    s.PlayOneShot(&blip);
  }
  ASSERT_EQ(recorder.records.size(), 3u);
  EXPECT_EQ(recorder.records[0].volume, 0.0f);
  EXPECT_EQ(recorder.records[1].volume, 1.0f);
  EXPECT_EQ(recorder.records[2].volume, 0.0f);
}

TEST(HapticsTest, PulsesAreRecordedInOrderWithTheirTime) {
  TypeRegistry types;
  World world(types);
  PlayHaptic(world, HapticPulse::Heavy);  // no haptics in this world yet: nothing happens
  auto& haptics = world.AddSubsystem<Haptics>(world);
  std::vector<HapticPulse> heard;
  haptics.pulsed.Subscribe([&](HapticPulse p) { heard.push_back(p); });
  PlayHaptic(world, HapticPulse::Success);
  // Six frames of 1/60 s put the second pulse at 0.1 s.
  for (int i = 0; i < 6; ++i) world.Step(kFrame);
  // Called on the subsystem directly, while the first pulse went through PlayHaptic; both ways
  // must reach the records and the subscriber.
  haptics.Pulse(HapticPulse::Failure);
  ASSERT_EQ(haptics.records.size(), 2u);
  EXPECT_EQ(haptics.records[0].pulse, HapticPulse::Success);
  EXPECT_EQ(haptics.records[1].pulse, HapticPulse::Failure);
  EXPECT_NEAR(haptics.records[1].time, 0.1, 1e-4);
  EXPECT_EQ(heard, (std::vector<HapticPulse>{HapticPulse::Success, HapticPulse::Failure}));
  EXPECT_STREQ(HapticPulseName(HapticPulse::Medium), "medium");
}

}  // namespace
}  // namespace engine
