#pragma once
// How a mouse edit of the drawings ends when it changes nothing: a click without a move, a move
// back to where it began, a split answered No. Nothing is stored and nothing notified, so the
// results, the file's bytes and whether it is saved stay as they were; the status says so.

// True when the edit changed nothing; statusText then tells it. False leaves statusText alone.
bool EndedUnchanged(bool unchanged);
