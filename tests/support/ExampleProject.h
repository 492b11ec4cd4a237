#pragma once
// The example house as the build's example maker writes it, at every build, into the build
// folder: the tests read this copy. examples/casa-tre-piani.vak in the checkout is the user's,
// to open, analyse and save; the tests never read it (ExampleBuilder checks the committed file).
#include <string>

inline std::string ExampleProjectPath() { return VAK_EXAMPLE; }
