#pragma once
// Registers the openers of the table windows built so far with the main window's commands.
void RegisterGridOpeners();
