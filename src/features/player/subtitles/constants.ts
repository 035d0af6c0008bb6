export const MIN_SUBTITLE_OFFSET = -10
export const MAX_SUBTITLE_OFFSET = 10
export const SUBTITLE_OFFSET_STEP = 0.5
export const POLL_INTERVAL_MS = 500
