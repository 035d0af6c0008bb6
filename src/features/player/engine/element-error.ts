// What the element's own error codes mean, for an element that gives no message.
const REASONS: Record<number, string> = {
  1: 'playback aborted',
  2: 'network error',
  3: 'the stream could not be decoded',
  4: 'the format is not supported',
}

/** The plain path's failure text: the element never leaves the user on "Loading channel...". */
export function playbackFailedMessage(error: MediaError | null): string {
  const reason = error?.message || (error ? REASONS[error.code] : undefined) || 'Unknown error'
  return `Playback failed: ${reason}`
}
