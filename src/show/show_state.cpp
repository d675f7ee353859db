// The show's state is the modules' lists one after another: a value added to
// a module's list is reset and compared without being named here.
#include "show/show_state.h"

#include "show/beat_sequencer.h"
#include "show/frame_step.h"
#include "show/show.h"
#include "music/music.h"
#include "scene/scene.h"
#include "state/state.h"
#include "text/text.h"

void visitShowState(StateVisitor& visitor) {
    const struct {
        const char* name;
        void (*visit)(StateVisitor&);
    } parts[] = {
        {"music", visitMusicState},
        {"musicPosition", [](StateVisitor& v) { visitMusicPosition(v, showMusic()); }},
        {"scene", visitSceneState},
        {"text", visitTextState},
        {"sequencer", visitSequencerState},
        {"frame", visitFrameState},
    };
    for (const auto& part : parts) {
        StateGroup group(visitor, part.name);
        part.visit(visitor);
    }
}

void resetShowState() { resetState(visitShowState); }

std::vector<StateReading> readShowState() { return readState(visitShowState); }
