#pragma once
// What the instrument commands of velmora-cli run on, as their options set it.
#include <string>

namespace velmora::cli {

// The most simulated instruments --simulate attaches.
constexpr int kMaxSimulatedInstruments = 16;
// The highest position --device accepts; the list of `devices` is never longer.
constexpr int kMaxDevicePosition = 1000;
// The most samples a simulated instrument stores (its record counter is 16 bits wide).
constexpr int kMaxSimulatedRecords = 65535;

struct InstrumentOptions {
    int simulate = 0;         // simulated instruments; 0 = real ones
    int device = 0;           // 1-based position among the instruments; 0 = the last one
    bool trace = false;       // every report to standard error
    bool yes = false;         // answer every question with OK
    bool verbose = false;     // notes such as "Connected to the device: OK" on standard error
    std::string output;       // download: the record file
    bool simSampling = false; // the simulated instruments are recording
    int simRecords = -1;      // samples stored in each simulated instrument; -1 = default
};

} // namespace velmora::cli
