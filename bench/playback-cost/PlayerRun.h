#pragma once
// The player side of the benchmark, run in a process of its own: a document window of
// 1600x1000 plays FILE; once its first frame is out it prints "playing W H" (the movie
// view's size), plays for `seconds`, then changes the movie `changes` times with Page Down
// and Page Up and prints "result" with a JSON object: dropped frames, milliseconds from
// each key to the next movie's first frame, and the longest time the GUI thread did not
// answer during a change.

#include <QString>

namespace tvx::bench {

int runPlayer(const QString& file, double seconds, int changes);

} // namespace tvx::bench
