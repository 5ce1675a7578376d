#include "app/keys.h"

namespace snapsum {

std::vector<std::string> KeyPaths(KeyCommand command) {
    switch (command) {
        case KeyCommand::answer1:
            return {"Play/Answers/0"};
        case KeyCommand::answer2:
            return {"Play/Answers/1"};
        case KeyCommand::answer3:
            return {"Play/Answers/2"};
        case KeyCommand::answer4:
            return {"Play/Answers/3"};
        case KeyCommand::forward:
            // Only one screen is up at a time; of the level pages, the one in view.
            return {"Start/StartButton", "End/PlayButton", "LevelSelect/Strip/Page0/Card/Button",
                    "LevelSelect/Strip/Page1/Card/Button", "LevelSelect/Strip/Page2/Card/Button"};
        case KeyCommand::back:
            return {"LevelSelect/BackButton", "End/HomeButton"};
        case KeyCommand::mode:
            return {"Start/ModeButton"};
        case KeyCommand::sound:
            return {"Start/SoundButton"};
    }
    return {};
}

}  // namespace snapsum
