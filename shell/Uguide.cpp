/*
 * Maps each GuideTopic to its section anchor through a table kept in the enum's order, and builds
 * from that anchor the relative page that opens the guide there.
 */
#include "shell/Uguide.h"

#include <array>

namespace {

// In the order of GuideTopic.
constexpr std::array<const char*, static_cast<size_t>(GuideTopic::Count)> kAnchors = {
    "",          "finestra", "nuovo",   "livelli",    "nodi",   "pannelli",
    "solai",     "pianta",   "copia",   "fondazione", "sito",   "analisi",
    "risultati", "parete",   "disegni", "solido",     "stampa", "tavole",
};

} // namespace

const char* GuideAnchor(GuideTopic topic) {
    const auto i = static_cast<size_t>(topic);
    // A value outside the table, such as Count, gets the empty anchor, which GuidePage turns into
    // the first page.
    return i < kAnchors.size() ? kAnchors[i] : "";
}

std::string GuidePage(GuideTopic topic) {
    const std::string anchor = GuideAnchor(topic);
    return anchor.empty() ? "index.html" : "sezioni/" + anchor + ".html";
}
