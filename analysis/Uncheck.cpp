#include "analysis/Uncheck.h"

std::vector<std::string>* checkMessages = nullptr;

void DeleteCheckMessages() {
    delete checkMessages;
    checkMessages = nullptr;
}
