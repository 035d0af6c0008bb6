import { INITIAL_PLAYBACK, usePlaybackStore } from './store'

/** Nothing of what played stays: titles, sequences, texts and a waiting unlock go. */
export function resetPlayback(): void {
  usePlaybackStore.setState(INITIAL_PLAYBACK)
}
