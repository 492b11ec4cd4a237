#include "analysis/Uncheck.h"

std::vector<std::string>* checkMessages = nullptr;

void DeleteCheckMessages() {
    delete checkMessages;
    checkMessages = nullptr;
}

// The model check is not built yet: no model passes it.
bool CheckModel() { return false; }
void LinkPansToStoreys() {}
