#pragma once
// Switches the process to the Italian locale (decimal comma) for the life of the object, as Qt
// does on Linux from the environment, and back to "C" afterwards.
#include <cctype>
#include <clocale>
#include <string>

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

// The decimal separators in a text: the given character between two digits.
inline int DecimalSeparatorsIn(const std::string& text, char separator) {
    int n = 0;
    for (size_t i = 1; i + 1 < text.size(); ++i)
        n += text[i] == separator && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
             std::isdigit(static_cast<unsigned char>(text[i + 1]));
    return n;
}
