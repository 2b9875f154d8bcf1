/* Drags one file onto a window over the XDND protocol, as a file manager
 * would, and then drops it or leaves without a drop.
 * Usage: xdnd_drag WINDOW-ID PATH drop|leave
 * Exit status 0 when the target took part (status answered, and for a drop
 * the selection was fetched and the drop finished). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

/* Plays the source side of one XDND drag against the window named on the command line. It owns
   XdndSelection through a 1x1 window of its own, sends XdndEnter and XdndPosition, and waits for
   XdndStatus, answering any selection request in the meantime with a one-entry file URI list. For
   "leave" it then sends XdndLeave and exits. Otherwise it sends XdndDrop and needs both
   XdndFinished and at least one selection request. Every helper uses the shared display and source
   window, so main sets both before the first message goes out. */
static Display* display;
static Window source;
static Atom xa(const char* name) { return XInternAtom(display, name, False); }

/* Builds a 32-bit client message with five longs and sends it to the target with no event mask, so
   only the target window's own client gets it. The flush sends it at once, because the caller next
   waits for a reply. */
static void send_message(Window target, const char* type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = xa(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* A request for text/uri-list gets the list written into the requestor's property as 8-bit data,
   and the reply names that property. Any other target gets a reply with property None, which
   refuses the conversion. */
static void answer_selection(const XSelectionRequestEvent* request, const char* uri_list) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = None;
  if (request->target == xa("text/uri-list")) {
    XChangeProperty(display, request->requestor, request->property, request->target, 8, PropModeReplace,
                    (const unsigned char*)uri_list, (int)strlen(uri_list));
    reply.xselection.property = request->property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
  XFlush(display);
}

/* Handles events until a client message of `type` arrives or two seconds pass. */
static int wait_for(const char* type, const char* uri_list, int* fetched) {
  const Atom wanted = xa(type);
  /* 200 ticks of 10 ms make the two-second limit. Only the sleeps are counted, so time spent
     handling events comes on top. */
  for (int ticks = 0; ticks < 200;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest) {
        answer_selection(&event.xselectionrequest, uri_list);
        /* Refused targets count too, so fetched is the number of requests answered, not of lists
           delivered. */
        ++*fetched;
      } else if (event.type == ClientMessage && event.xclient.message_type == wanted) {
        return 1;
      }
    }
    struct timeval pause = {0, 10000};
    select(0, NULL, NULL, NULL, &pause);
    ++ticks;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s WINDOW-ID PATH drop|leave\n", argv[0]);
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  /* Base 0 takes the window id in decimal, with a 0x prefix as hexadecimal, or with a leading zero
     as octal. */
  const Window target = (Window)strtoul(argv[1], NULL, 0);
  const int drop = strcmp(argv[3], "drop") == 0;
  char uri_list[4096];
  snprintf(uri_list, sizeof uri_list, "file://%s\r\n", argv[2]);

  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  /* The target fetches the data by converting XdndSelection, so the source must own it before
     XdndEnter arrives. */
  XSetSelectionOwner(display, xa("XdndSelection"), source, CurrentTime);

  int x = 0, y = 0;
  Window child;
  /* The pointer sits at (200,200) inside the target. XdndPosition carries root coordinates, so the
     point is translated to the root window first. */
  XTranslateCoordinates(display, target, DefaultRootWindow(display), 200, 200, &x, &y, &child);
  int fetched = 0;
  /* The top byte of l[1] holds protocol version 5. Bit 0 is clear, so the offered types are the
     ones in l[2..4]: text/uri-list alone. */
  send_message(target, "XdndEnter", (long)source, 5L << 24, (long)xa("text/uri-list"), 0, 0);
  /* Root x goes in the high 16 bits and y in the low 16. For example, the point (300,250) packs to
     (300 << 16) | 250. The requested action is copy. */
  send_message(target, "XdndPosition", (long)source, 0, ((long)x << 16) | y, CurrentTime, (long)xa("XdndActionCopy"));
  /* The target may already fetch the selection while it answers the position, so requests are
     served during this wait too. */
  if (!wait_for("XdndStatus", uri_list, &fetched)) {
    fprintf(stderr, "no XdndStatus from the target\n");
    return 1;
  }
  if (!drop) {
    send_message(target, "XdndLeave", (long)source, 0, 0, 0, 0);
    /* XSync waits until the server has handled the leave, so the message is not lost when the
       process returns without closing the display. */
    XSync(display, False);
    return 0;
  }
  send_message(target, "XdndDrop", (long)source, 0, CurrentTime, 0, 0);
  /* fetched adds up the requests from both waits, so a fetch made during the position phase also
     satisfies this check. */
  if (!wait_for("XdndFinished", uri_list, &fetched) || fetched == 0) {
    fprintf(stderr, "the drop did not finish (selection fetched %d times)\n", fetched);
    return 1;
  }
  XCloseDisplay(display);
  return 0;
}
