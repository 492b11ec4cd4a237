#pragma once
// DXF files read back by a CAD library that is not ours: ezdxf's recover and audit, run by the
// system's Python (tools/install-deps.sh installs python3-ezdxf). Tests skip the check where the
// library is missing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ezdxfcheck {

constexpr const char* kPython = "/usr/bin/python3";

// Whether the system's Python can import ezdxf.
inline bool Available() {
    if (!std::filesystem::exists(kPython)) return false;
    const std::string command = std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Recovers and audits every file; the text of every error found and of every repair the reader
// had to make, one line each, or of a file that could not be read at all. Empty when all files
// are sound.
inline std::string AuditErrors(const std::vector<std::string>& files) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string script = (dir / "vak_ezdxf_audit.py").string();
    const std::string report = (dir / "vak_ezdxf_audit.txt").string();
    std::ofstream(script) << R"(import sys
from ezdxf import recover
for name in sys.argv[1:]:
    try:
        doc, auditor = recover.readfile(name)
    except Exception as e:
        print(name + ': not readable: ' + str(e))
        continue
    audit = doc.audit()
    for error in auditor.errors + audit.errors:
        print(name + ': ' + str(error.message))
    for fix in auditor.fixes + audit.fixes:
        print(name + ': fixed: ' + str(fix.message))
)";
    std::string command = std::string(kPython) + " " + script;
    for (const std::string& f : files) command += " '" + f + "'";
    command += " > " + report + " 2>&1";
    std::string out;
    if (std::system(command.c_str()) != 0) out = "the audit did not run\n";
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) out += line + "\n";
    std::filesystem::remove(script);
    std::filesystem::remove(report);
    return out;
}

} // namespace ezdxfcheck
