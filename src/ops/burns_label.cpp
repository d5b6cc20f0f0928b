// Labelling of one orientation partition: a single raster pass that joins
// strong pixels of equal code with the pixel above and the pixel to the
// left (union-find over LabelParent), then a renumbering that gives every
// united region one label and packs the labels of the partition densely.
#include "core/app_state.h"
#include "ops/burns_label.h"

namespace {

// Root of a label; a label outside the parent table is the internal error.
inline int find_root(const int16_t* parent, int label, bool* broken) {
  while (parent[label] != label) {
    label = parent[label];
    if (label < 0 || label >= kBurnsParents) {
      *broken = true;
      return 0;
    }
  }
  return label;
}

}  // namespace

BurnsStatus burns_label(const uint8_t* magnitude, const uint8_t* codes, int shift, int first_label,
                        int16_t* labels, int16_t* parent, int* bound) {
  const WorkAreaRect wa = App.WorkArea;  // a copy: table stores could alias it
  int next = first_label;
  bool broken = false;
  parent[0] = 0;
  auto new_label = [&](int16_t* at) {
    if (next > kBurnsMaxLabel) return false;
    parent[next] = static_cast<int16_t>(next);
    *at = static_cast<int16_t>(next++);
    return true;
  };

  // The first row has no magnitudes; each pixel gets a label of its own,
  // which a pixel below may take over.
  if (wa.first_row < wa.end_row)
    for (int x = wa.first_col + 1; x < wa.end_col; ++x)
      if (!new_label(labels + wa.first_row * kPlaneSide + x)) return BurnsStatus::TooMuchTexture;

  for (int y = wa.first_row + 1; y < wa.end_row; ++y) {
    const int row = y * kPlaneSide;
    int prev = -1;  // no previous code at the start of a row
    for (int x = wa.first_col + 1; x < wa.end_col; ++x) {
      const int p = row + x;
      const int cur = (codes[p] >> shift) & 15;
      if (magnitude[p] < kBurnsStrong) {
        labels[p] = 0;
      } else {
        const int up = (codes[p - kPlaneSide] >> shift) & 15;
        if (cur == up && cur == prev) {
          labels[p] = labels[p - 1];
          if (labels[p - kPlaneSide] != labels[p]) {
            const int above = find_root(parent, labels[p - kPlaneSide], &broken);
            const int left = find_root(parent, labels[p], &broken);
            if (broken) return BurnsStatus::InternalB2;
            parent[above] = static_cast<int16_t>(left);
          }
        } else if (cur == up) {
          labels[p] = labels[p - kPlaneSide];
        } else if (cur == prev) {
          labels[p] = labels[p - 1];
        } else if (!new_label(labels + p)) {
          return BurnsStatus::TooMuchTexture;
        }
      }
      prev = cur;
    }
  }

  // Renumbering: every label points at its root; then the roots from the
  // top take the lowest numbers that belong to no root, so that the labels
  // of the partition end at the bound.
  for (int i = first_label; i < next; ++i) {
    parent[i] = static_cast<int16_t>(find_root(parent, i, &broken));
    if (broken) return BurnsStatus::InternalB2;
  }
  parent[next] = 1;  // stops the search for a free number
  int i = first_label, c = next - 1;
  while (c >= i) {
    if (parent[c] == c) {
      while (parent[i] == i) ++i;
      if (c > i) parent[c] = static_cast<int16_t>(i);
      ++i;
    }
    --c;
  }
  *bound = c + 1;
  for (int k = first_label; k < next; ++k)
    if (parent[k] >= *bound) parent[k] = parent[parent[k]];
  for (int y = wa.first_row + 1; y < wa.end_row; ++y)
    for (int x = wa.first_col + 1; x < wa.end_col; ++x) {
      int16_t& l = labels[y * kPlaneSide + x];
      l = parent[l];
    }
  return BurnsStatus::Ok;
}
