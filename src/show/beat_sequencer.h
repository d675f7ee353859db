// The beat sequencer, private to the show: the rules of one tick, and the
// values it owns (the beat state, the scroller) listed for the show's reset
// and snapshot.
#pragma once

class StateVisitor;

// Runs the rules of beat tick beatState.tickIndex and subtracts TICK_BYTES
// from decodedBytes, which holds at least that much.
void runBeatTick();
// The beat state and the scroller with their start values.
void visitSequencerState(StateVisitor& visitor);
