/*
 * A centred rectangle with the skin's background fill that can forward its touches to a tab bar.
 */
#include "client/app/controls/background.h"

#include "client/app/controls/tabs.h"
#include "client/app/helpers/skin.h"
#include "client/engine/screen_layout.h"

namespace wz::app {

Background::Background() : engine::Rect(kWidth, kHeight) {
    set_position(engine::kContentWidth / 2, engine::kContentHeight / 2);
    set_fill(skin().default_.background.getFill());
    set_name("background");
}

void Background::set_touch_listener(TabBar& bar) {
    // The handler can outlive the bar, so it keeps a NodeRef; once the bar is gone, touches are
    // reported as unhandled.
    engine::NodeRef<TabBar> ref(bar);
    on_touch([ref](engine::TouchEvent& ev) {
        TabBar* b = ref.get();
        return b ? b->handleTouch(ev) : false;
    });
}

}  // namespace wz::app
