/*
 * Finds the rows a reorder can leave in place, by keeping the smallest tail per length and linking
 * each element to its predecessor; {2, 0, 1} gives positions {1, 2}.
 */
#include "core/providers/keyed_list_model.h"

QList<int> keyed_list::longestIncreasing(const QList<int> &seq) {
  QList<int> tailIndex;  // index into seq of the smallest tail of each length
  QList<int> parent(seq.size(), -1);
  for (int i = 0; i < seq.size(); ++i) {
    // An equal value replaces a tail instead of extending it.
    auto it = std::lower_bound(tailIndex.begin(), tailIndex.end(), seq.at(i),
                               [&seq](int idx, int value) { return seq.at(idx) < value; });
    const int len = int(it - tailIndex.begin());
    if (len > 0) parent[i] = tailIndex.at(len - 1);
    if (it == tailIndex.end())
      tailIndex.append(i);
    else
      *it = i;
  }
  QList<int> out;
  for (int i = tailIndex.isEmpty() ? -1 : tailIndex.last(); i >= 0; i = parent.at(i)) out.prepend(i);
  return out;
}
