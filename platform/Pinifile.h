#pragma once
// A small INI file: "[section]" headers and "key=value" lines, section and key names compared
// without regard to case. The whole file is read on construction and written by UpdateFile,
// which changes only the lines of the values written: comments, blank lines, lines it does not
// know and the file's line ends stay as the user left them. Values are kept as the file's
// bytes; integers are decimal, booleans 1 or 0.
#include <string>
#include <utility>
#include <vector>

class PIniFile {
public:
    // Reads the file when it exists; a missing, unreadable or oversized file reads as empty.
    explicit PIniFile(std::string path);

    const std::string& FileName() const { return m_path; }

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // The default when the key is missing or its value is not a whole decimal number.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // Any integer other than 0 reads as true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Writes the whole file as a project file is written, making its folder first when that is
    // missing: a failed write leaves the old one, and its reason goes to *reason when given.
    bool UpdateFile(std::string* reason = nullptr) const;

private:
    static constexpr size_t kNew = static_cast<size_t>(-1);
    struct Value {
        std::string key, value;
        size_t line = kNew; // its line in the file
        bool changed = false;
    };
    struct Section {
        std::string name;
        size_t line = kNew; // of its header
        std::vector<Value> values;
    };
    std::string Text() const;
    const Section* Find(const std::string& section) const;
    Section* Find(const std::string& section) {
        return const_cast<Section*>(std::as_const(*this).Find(section));
    }
    const std::string* FindValue(const std::string& section, const std::string& key) const;

    std::string m_path;
    std::vector<Section> m_sections;
    // The file's lines as read, without their ends, and the end of its first line.
    std::vector<std::string> m_lines;
    std::string m_lineEnd = "\n";
};
