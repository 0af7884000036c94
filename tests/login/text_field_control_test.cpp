// The app's text input: its placeholder and background follow the editing,
// hiding it leaves the background and placeholder, and a secure field's
// text reaches neither the tree nor a dump.
#include <gtest/gtest.h>

#include "client/app/controls/textField.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "client/engine/widgets/text_field.h"
#include "tests/support/app_harness.h"

namespace wz::app {
namespace {

class TextFieldControl : public testing::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        field = &TextField::create(*engine, engine->stage());
        field->set_position(36, 200);
        field->setPlaceholder("Adres email");
    }
    void type(const std::string& text) {
        engine->push_text(text);
        frames(20);
    }
    bool placeholderShown() const { return field->placeholder().visible(); }
    double backgroundAlpha() const { return field->background().alpha(); }

    TextField* field = nullptr;
};

TEST_F(TextFieldControl, PlaceholderAndBackgroundFollowTheEditing) {
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(*field->placeholder().text(), "Adres email");

    tapNode(*field);
    ASSERT_TRUE(field->input()->focused());
    EXPECT_FALSE(placeholderShown());  // editing began on an empty text
    EXPECT_DOUBLE_EQ(backgroundAlpha(), TextField::kEditedAlpha);

    field->blur();  // ended with nothing typed
    EXPECT_TRUE(placeholderShown());
    EXPECT_DOUBLE_EQ(backgroundAlpha(), TextField::kIdleAlpha);

    tapNode(*field);
    type("ala@");
    field->input()->input_key("return");
    EXPECT_EQ(field->getText(), "ala@");
    EXPECT_FALSE(placeholderShown());  // a submitted text keeps it hidden
    EXPECT_DOUBLE_EQ(backgroundAlpha(), TextField::kIdleAlpha);

    // Erasing everything while editing leaves the placeholder to the end of editing.
    for (int i = 0; i < 4; ++i) field->input()->input_key("backspace");
    EXPECT_FALSE(placeholderShown());
    EXPECT_DOUBLE_EQ(backgroundAlpha(), TextField::kEditedAlpha);
    field->blur();
    EXPECT_TRUE(placeholderShown());
}

TEST_F(TextFieldControl, CompositionShowsInTheFieldBeforeItIsCommitted) {
    tapNode(*field);
    field->input()->input_composition("ó", 1);
    EXPECT_EQ(field->input()->shown_text(), "ó");
    EXPECT_EQ(field->getText(), "");
    EXPECT_FALSE(placeholderShown());
    type("ó");
    EXPECT_EQ(field->getText(), "ó");
}

TEST_F(TextFieldControl, HidingTakesTheInputOnlyAndLetsGoOfTheKeyboard) {
    tapNode(*field);
    type("Ola");
    field->setVisible(false);
    EXPECT_FALSE(field->input()->visible());
    EXPECT_FALSE(engine->has_text_input_focus());
    EXPECT_TRUE(field->background().visible());
    type("x");  // nobody has the input
    tapNode(*field);  // and a hidden input takes no tap
    EXPECT_FALSE(field->input()->focused());

    field->setVisible(true);
    EXPECT_TRUE(field->input()->visible());
    EXPECT_EQ(field->getText(), "Ola");

    field->destroy();
    EXPECT_EQ(field->input(), nullptr);
    EXPECT_EQ(field->getText(), "");
    field->setVisible(true);  // nothing left to show
}

TEST_F(TextFieldControl, SecureTextIsMaskedInTheTreeAndTheDump) {
    field->setSecure(true);
    field->setInputType(TextField::InputType::noEmoji);
    EXPECT_EQ(field->input()->keyboard_type(), engine::KeyboardType::no_emoji);
    tapNode(*field);
    type("żółw12");
    EXPECT_EQ(field->getText(), "żółw12");
    const std::string dumped = engine->dump().dump();
    EXPECT_EQ(dumped.find("żółw12"), std::string::npos);
    EXPECT_NE(dumped.find("\u2022\u2022\u2022\u2022\u2022\u2022"), std::string::npos) << dumped;
    EXPECT_EQ(testing::find_text(engine->stage(), "żółw12"), nullptr);
}

}  // namespace
}  // namespace wz::app
