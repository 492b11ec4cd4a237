#pragma once
// The windows of the modal and pushover result tables.
#include "grids/Fzkgrid.h"

class TgrxDin : public TzkGrid {
public:
    TgrxDin();
};

class TgrxPshAna08 : public TzkGrid {
public:
    TgrxPshAna08();
};

class TgrxPshMecc : public TzkGrid {
public:
    TgrxPshMecc();
};

class TgrxPshVer08 : public TzkGrid {
public:
    TgrxPshVer08();
};

class TgrxPshVer96 : public TzkGrid {
public:
    TgrxPshVer96();
};

// The seismic out-of-plane check windows, with level navigation.
class TgrxVptSi08 : public TzkGrid {
public:
    TgrxVptSi08();
};

class TgrxVptSi81 : public TzkGrid {
public:
    TgrxVptSi81();
};

// Registers the openers of these windows.
void RegisterResultGridOpeners();
