// Each operator is written, drawn and said from one table: a sign of its own that a screen reader
// says as the operator's word, and a picture the game draws.
#include "app/content/operator_signs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/content/end_details.h"
#include "app/content/pictures.h"
#include "app/reader/spoken.h"
#include "fixtures/recording_painter.h"

namespace snapsum {
namespace {

TEST(OperatorSignsTest, EachOperatorHasItsOwnSignPictureAndWordAndTheReaderSaysTheSign) {
    std::set<std::string_view> signs;
    std::set<std::string_view> pictures;
    for (const PhepTinh op : {PhepTinh::cong, PhepTinh::tru, PhepTinh::nhan, PhepTinh::chia}) {
        const OperatorForm form = FormOf(op);
        EXPECT_EQ(form.op, op);
        EXPECT_TRUE(signs.insert(form.sign).second) << form.sign;
        EXPECT_TRUE(pictures.insert(form.picture).second) << form.picture;
        EXPECT_EQ(OperatorSign(op), form.sign);
        EXPECT_EQ(Spoken("2 " + std::string(form.sign) + " 1"),
                  "2 " + std::string(form.word) + " 1")
            << form.sign;
        fixtures::RecordingPainter painter;
        EXPECT_TRUE(DrawPicture(std::string(form.picture), painter,
                                {{0.0f, 0.0f}, {100.0f, 100.0f}}, look::kOperator))
            << form.picture;
    }
    EXPECT_EQ(OperatorSign(static_cast<PhepTinh>(7)), "?");
}

TEST(OperatorSignsTest, TheEndScreensQuestionIsWrittenInTheSigns) {
    const std::int32_t numbers[] = {7, 2, 3, 1, 9};
    const PhepTinh operators[] = {PhepTinh::tru, PhepTinh::nhan, PhepTinh::cong, PhepTinh::chia};
    EXPECT_EQ(QuestionText(numbers, operators, 1),
              "7 \xE2\x88\x92 2 \xC3\x97 3 + 1 \xC3\xB7 9 = 1");
}

}  // namespace
}  // namespace snapsum
