import { INITIAL_PLAYBACK, usePlaybackStore } from './store'

/** Nothing of what played stays: titles, sequences, texts and a waiting unlock go. */
export function resetPlayback(): void {
  const { recordingsErrorMessage, downloadsErrorMessage } = usePlaybackStore.getState()
  usePlaybackStore.setState({ ...INITIAL_PLAYBACK, recordingsErrorMessage, downloadsErrorMessage })
}
