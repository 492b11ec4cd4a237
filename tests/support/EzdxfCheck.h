#pragma once
// DXF files read back by a CAD library that is not ours: ezdxf's recover and audit, run by the
// system's Python (tools/install-deps.sh installs python3-ezdxf). Tests skip the check where the
// library is missing.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/OutsideReader.h"

namespace ezdxfcheck {

constexpr const char* kPython = "/usr/bin/python3";

// Whether the system's Python can import ezdxf.
inline bool Available() {
    return std::filesystem::exists(kPython) &&
           outsidereader::Start({kPython, "-c", "import ezdxf"}, outsidereader::Output::Discard).ok();
}

// Recovers and audits every file with the given Python; the text of every error found and of
// every repair the reader had to make, one line each, or of a file that could not be read at all.
// Empty when all files are sound and every one of them was audited: a Python that did not run,
// failed or said nothing of a file gives a line that says so.
inline std::string AuditErrors(const std::vector<std::string>& files,
                               const std::string& python = kPython) {
    // Each file audited ends with a line of its own, so that silence is not taken for soundness.
    static const char* const kScript = R"(import sys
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
    print('audited: ' + name)
)";
    std::vector<std::string> argv = {python, "-c", kScript};
    argv.insert(argv.end(), files.begin(), files.end());
    const outsidereader::Run run = outsidereader::Start(argv, outsidereader::Output::StdoutAndErrors);
    std::string out;
    if (!run.ok()) out += "the audit " + run.failure() + "\n";
    std::vector<std::string> audited;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("audited: ", 0) == 0)
            audited.push_back(line.substr(9));
        else
            out += line + "\n";
    }
    for (const std::string& f : files)
        if (std::find(audited.begin(), audited.end(), f) == audited.end())
            out += f + ": not audited\n";
    return out;
}

} // namespace ezdxfcheck
