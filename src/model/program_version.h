#pragma once
// The program's version as the About box shows it ("Velmora，V1.1") and `velmora-cli
// --version` prints it.
namespace velmora {

constexpr const char* kProgramVersion = "V1.1";

} // namespace velmora
