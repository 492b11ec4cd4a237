#pragma once
// Switches the process to the Italian locale (decimal comma) for the life of the object, as Qt
// does on Linux from the environment, and back to "C" afterwards.
#include <clocale>

class ItalianLocale {
public:
    ItalianLocale() {
        for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "it_IT"}) {
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                break;
            }
        }
    }
    ~ItalianLocale() { std::setlocale(LC_ALL, "C"); }
    ItalianLocale(const ItalianLocale&) = delete;
    ItalianLocale& operator=(const ItalianLocale&) = delete;

    // False when the machine has no Italian locale.
    bool active() const { return m_active; }

private:
    bool m_active = false;
};
