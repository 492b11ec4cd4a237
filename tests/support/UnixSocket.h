#pragma once
// A listening Unix socket at a path of any length: a socket's address holds 108 bytes, less than
// a checkout's temporary folder may take, so it is bound through the folder's descriptor
// (/proc/self/fd/N/name), whose link the kernel follows. Returns the socket, or -1.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

inline int ListeningSocketAt(const std::filesystem::path& path) {
    const int folder = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    const int length = std::snprintf(address.sun_path, sizeof address.sun_path,
                                     "/proc/self/fd/%d/%s", folder, name.c_str());
    int listener = -1;
    if (length > 0 && size_t(length) < sizeof address.sun_path) {
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener >= 0 &&
            ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(listener);
            listener = -1;
        }
    }
    ::close(folder);
    return listener;
}
