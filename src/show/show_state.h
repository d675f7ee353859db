// The show's whole state, private to the show: every value a frame step
// reads or writes, in every module, and the GL state drawing leaves for later
// frames, walked as one list (state/state.h). Main thread, with the audio
// device paused or the lock held.
#pragma once

class StateVisitor;

// The music's values and its stream's place, the scene, the text, the beat
// sequencer's values and the frame step's clocks, each with its start value.
void visitShowState(StateVisitor& visitor);
// Brings every one of them to the show's start: what start-up, the seek and
// the tests' fixtures begin from. The scene objects must exist; GL calls
// reach the current context, if there is one.
void resetShowState();
