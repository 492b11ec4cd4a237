#pragma once
// The wall model: walls, wall stretches and braced macro-panels derived from the panels.

// The wall (0-based) whose run holds panel pan (0-based) of a level; -1 without a wall model.
int ParOfPan(int level, int pan);
// Number of stretches of wall par (0-based) on a level.
int TrtCount(int level, int par);
// The first non-negative panel index (0-based) of wall par on a level, -1 when none; and
// whether panel pan is in that wall's panel list on the level.
int FirstPanOfPar(int level, int par);
bool ParHoldsPan(int level, int par, int pan);
// The wall (0-based) of macro-panel mcp (0-based) on a level, its first panel, and whether it
// lists panel pan.
int ParOfMcp(int level, int mcp);
int FirstPanOfMcp(int level, int mcp);
bool McpHoldsPan(int level, int mcp, int pan);
// Frees the wall model and clears its counts.
void FreeWallModel();
