// The ring commands: buffers made, closed, stepped, named, copied and shown.
#include "images/ring.h"

#include <cctype>
#include <cstring>
#include <new>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/hooks.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "display/window_table.h"
#include "images/list_dialog.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "tui/leave.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

constexpr const char* kNoName = "NONAME.IM";
constexpr int kNameRow = 19, kNameCol = 8, kNameShown = 12;   // 0-based cells under the left window
constexpr char kResultMarker[] = "Result \x18";

// Drawing happens only while the display is on; these keep that rule in one place.
void draw_plane(DisplayWindow w, const ImagePlane* plane) {
  if (App.DisplayOn) showplane(w, plane);
}
void clear_window(DisplayWindow w) {
  if (App.DisplayOn) fill(w, 0);
}
void blank_name_field() {
  if (App.DisplayOn) dtext(kNameRow, kNameCol, "             ", App.TextColour);
}

int shown_length(const ImageBuffer* b) {
  int n = b->name ? static_cast<int>(std::strlen(b->name)) : 0;
  return n > kNameShown ? kNameShown : n;
}

// The highlight of a marked name: inverting twice removes it again.
void invert_name(const ImageBuffer* b) {
  invert_rect(64, 152, 64 + 8 * shown_length(b), 158);
}

ImageBuffer* last_buffer() {
  ImageBuffer* b = Ring.current;
  while (b->next != Ring.first) b = b->next;
  return b;
}

// A new buffer for a copy, or the message that there is no memory for one.
bool made_buffer() {
  if (newbuffer() > 0) return true;
  message_box("Not Enough Memory");
  return false;
}

// Puts a copy of a plane into the current buffer as an unnamed new image.
void take_image(const ImagePlane* from) {
  std::memcpy(Ring.current->plane, from, kPlaneBytes);
  namebuffer(kNoName);
  draw_plane(App.LeftWindow, Ring.current->plane);
  Ring.current->state = 1;
  showname();
}

}  // namespace

void showcurrent() {
  if (Ring.current->state == 1) draw_plane(App.LeftWindow, Ring.current->plane);
  else clear_window(App.LeftWindow);
  showname();
}

int openbuffer() {
  if (newbuffer() < 0) return -1;
  namebuffer(kNoName);
  showcurrent();
  return 1;
}

int newbuffer() {
  void* record = far_alloc(sizeof(ImageBuffer));
  if (!record) return -1;
  ImagePlane* plane = static_cast<ImagePlane*>(far_alloc(kPlaneBytes));
  if (!plane) {
    far_free(record);
    return -1;
  }
  ImageBuffer* b = new (record) ImageBuffer{};
  b->plane = plane;
  if (Ring.count == 0) {
    Ring.first = b;
    b->next = b;
  } else {
    last_buffer()->next = b;
    b->next = Ring.first;
  }
  Ring.current = b;
  Ring.count += 1;
  return 1;
}

void closebuffer(int redraw) {
  if (Ring.count == 0) return;
  ImageBuffer* b = Ring.current;
  // A closed buffer's plane must not stay the second operand of arithmetic.
  if (App.MarkedImage == b->plane) App.MarkedImage = nullptr;
  if (Ring.count == 1) {
    Ring.first = Ring.current = nullptr;
    if (redraw) {
      blank_name_field();
      clear_window(App.LeftWindow);
    }
  } else {
    if (b == Ring.first) {
      last_buffer()->next = b->next;
      Ring.first = b->next;
    } else {
      ImageBuffer* before = b;
      while (before->next != b) before = before->next;
      before->next = b->next;
    }
    Ring.current = b->next;
    // An empty successor gets a blank window, as nextbuffer gives it, so
    // the window never shows the image of a buffer that is gone.
    if (redraw) showcurrent();
  }
  far_free(b->name);
  far_free(b->plane);
  b->~ImageBuffer();
  far_free(b);
  Ring.count -= 1;
}

void nextbuffer() {
  if (Ring.count < 2) return;
  Ring.current = Ring.current->next;
  showcurrent();
}

void namebuffer(const char* text) {
  if (Ring.count == 0 || !text || !*text) return;
  ImageBuffer* b = Ring.current;
  far_free(b->name);
  std::size_t n = std::strlen(text);
  b->name = static_cast<char*>(far_alloc(n + 1));
  if (!b->name) return;
  for (std::size_t i = 0; i <= n; ++i) b->name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

void renamebuffer() {
  if (Ring.count == 0 && newbuffer() < 0) return;
  const char* answer = prompt("Enter new name for image:", "");
  if (!answer || !*answer) return;
  namebuffer(answer);
  showname();
}

void showname() {
  if (!App.DisplayOn || Ring.count == 0) return;
  const ImageBuffer* b = Ring.current;
  // The first 12 characters; the buffer keeps the whole name.
  char shown[kNameShown + 1] = "";
  if (b->name) std::strncpy(shown, b->name, kNameShown);
  blank_name_field();
  dtext(kNameRow, kNameCol, shown, App.TextColour);
  if (App.MarkedImage && App.MarkedImage == b->plane) invert_name(b);
}

void markbuffer() {
  if (Ring.count == 0 || Ring.current->state != 1) return;
  ImageBuffer* b = Ring.current;
  if (App.DisplayOn) invert_name(b);
  App.MarkedImage = App.MarkedImage == b->plane ? nullptr : b->plane;
}

void toggleresult() {
  bool to_left = App.ResultWindow == App.RightWindow;
  if (App.DisplayOn) {
    print_at(to_left ? 1 : 25, 21, "%s", kResultMarker);
    print_at(to_left ? 25 : 1, 21, "        ");
  }
  App.ResultWindow = to_left ? App.LeftWindow : App.RightWindow;
}

void clearresult() {
  if (!App.DisplayOn) return;
  if (App.ResultWindow == App.RightWindow) {
    if (App.PlotShown) up_clear_plot();
    fill(App.RightWindow, 0);
    App.ResultValid = 0;
  } else {
    fill(App.LeftWindow, 0);
    blank_name_field();
    // The plane keeps its bytes; only the buffer stops counting as an image.
    if (Ring.count > 0) Ring.current->state = 0;
  }
  remember_command(kMenuImages, kCodeClearResult);
}

void lefttoright() {
  restore_all();
  if (!current_has_image()) {
    message_box("No Image to Copy");
    return;
  }
  std::memcpy(App.ResultImage, Ring.current->plane, kPlaneBytes);
  App.ResultValid = 1;
  draw_plane(App.RightWindow, App.ResultImage);
}

void lefttonew() {
  restore_all();
  if (!current_has_image()) {
    message_box("No Image to Copy");
    return;
  }
  // The old buffer stays in the ring, so its plane is still there to copy from.
  const ImagePlane* from = Ring.current->plane;
  if (made_buffer()) take_image(from);
}

void righttonew() {
  restore_all();
  if (!App.ResultValid) {
    message_box("No Image In Right Window");
    return;
  }
  if (made_buffer()) take_image(App.ResultImage);
}

void righttoleft() {
  restore_all();
  if (!App.ResultValid) {
    message_box("No Image to Copy from");
    return;
  }
  if (Ring.count > 0 || made_buffer()) take_image(App.ResultImage);
}

void copymenu() {
  if (App.DisplayOn) {
    dtext(22, 1, "Left->Right F5  Left->NewLeft SHIFT-F5", App.TextColour);
    dtext(23, 1, "Right->Left F6  Rght->NewLeft SHIFT-F6", App.TextColour);
  }
  int key = kb_getch();
  if (key == 0) {
    switch (kb_getch()) {
      case Scan::F5:
        if (App.PlotShown) up_clear_plot();
        lefttoright();
        break;
      case Scan::F6: righttoleft(); break;
      case Scan::ShiftF5: lefttonew(); break;
      case Scan::ShiftF6: righttonew(); break;
      case Scan::AltX: quit(0);
      default: break;
    }
  }
  if (App.DisplayOn) {
    static const char blanks[] = "                                      ";   // 38
    dtext(22, 1, blanks, App.TextColour);
    dtext(23, 1, blanks, App.TextColour);
  }
}

void choosebuffer() {
  clearlist(&Names);
  // The list holds 99 names: with more buffers the 99 nearest after the
  // current one are offered, and picking one still counts from the current.
  ImageBuffer* b = Ring.current;
  for (int i = 0; i < Ring.count; ++i, b = b->next)
    if (listadd(b->name ? b->name : "", &Names) != 1) break;
  int k = 0;
  if (filelist(&Names, &k)) selectbuffer(k);
}

void selectbuffer(int k) {
  if (Ring.count == 0 || k < 1) return;
  ImageBuffer* b = Ring.current;
  for (int i = 1; i < k; ++i) b = b->next;
  Ring.current = b;
  showcurrent();
}
