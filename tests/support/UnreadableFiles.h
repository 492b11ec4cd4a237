#pragma once
// What a reader of a user's file meets that it cannot read, beside a file it can: a FIFO, a
// folder and a listening socket of the file's kind of name, and a file the user may not read
// (mode 0200), all in a work folder an ordinary user reaches (ordinaryuser::WorkFolder), which
// goes with the object. The tests run the reader as that user (ordinaryuser::AsOrdinaryUser).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/OrdinaryUser.h"
#include "tests/support/UnixSocket.h"

class UnreadableFiles {
public:
    // name: the work folder's; ext: the files' extension (".dxf"); content: what the readable
    // file and the one not readable hold.
    UnreadableFiles(const std::string& name, const std::string& ext, const std::string& content) {
        namespace fs = std::filesystem;
        dir = ordinaryuser::WorkFolder(testing::TempDir(), name + "-" + std::to_string(::getpid()),
                                       why);
        if (dir.empty()) return;
        readable = (dir / ("rilievo" + ext)).string();
        ordinaryuser::WriteText(readable, content);
        closed = (dir / ("chiuso" + ext)).string();
        ordinaryuser::WriteText(closed, content);
        ::chmod(closed.c_str(), 0200);
        fifo = (dir / ("tubo" + ext)).string();
        folder = (dir / ("cartella" + ext)).string();
        socket = (dir / ("presa" + ext)).string();
        std::error_code ec;
        if (::mkfifo(fifo.c_str(), 0600) != 0 || !fs::create_directory(folder, ec) ||
            (m_listener = ListeningSocketAt(socket)) < 0)
            why = "the odd files could not be made in " + dir.string();
    }
    ~UnreadableFiles() {
        if (m_listener >= 0) ::close(m_listener);
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    UnreadableFiles(const UnreadableFiles&) = delete;
    UnreadableFiles& operator=(const UnreadableFiles&) = delete;

    // Whether every file was made; why not, otherwise.
    bool Made() const { return !dir.empty() && why.empty(); }

    std::string why;
    std::filesystem::path dir;
    std::string readable, closed, fifo, folder, socket;

private:
    int m_listener = -1;
};
