#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What the PulseAudio null sink of the test services really played, recorded from
// its monitor with parec, and WAVE files for it to play.
namespace zeb::test {

class SinkRecorder {
  public:
    // Starts recording and returns once the first samples have arrived.
    SinkRecorder();
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Lets the last played samples arrive, then ends the recording.
    void stop();
    // How long the recording was not silent, in 20 ms steps.
    int audibleMs() const;
    // How long a tone of this frequency was the main part of what was heard.
    int audibleMsAt(double frequency) const;

  private:
    pid_t m_pid = -1;
    std::string m_file;
    std::vector<short> m_samples; // 44100 Hz mono
};

// A 16-bit mono 44100 Hz PCM WAVE file holding a sine tone.
void WriteTone(const std::string& path, double frequency, int milliseconds);

// True when the sound server of the test services answers.
bool SoundServerRunning();
// Waits (up to 5 s) until the server has playing streams, or has none.
bool WaitForSinkInputs(bool present);

} // namespace zeb::test
