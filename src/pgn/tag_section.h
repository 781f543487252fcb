// Finding the next game and reading its tag-pair section.
#pragma once

// True when a game was found; its White, Black and Result tags, where
// present, are stored in the game record, and the read position stands on
// the first line after the section.
bool ReadTagSection();
