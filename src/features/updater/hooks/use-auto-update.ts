import { useMemo } from 'react'

export type UpdateState =
  | { status: 'idle' | 'checking' | 'up-to-date' }
  | { status: 'available' | 'ready-to-restart'; version: string }
  | { status: 'downloading'; version: string; progress: number }
  | { status: 'error'; message: string }

const IDLE: UpdateState = { status: 'idle' }

// Stand-in until the page's update flow lands: nothing is checked.
export function useAutoUpdate() {
  return useMemo(() => ({ state: IDLE, checkNow: () => {}, installAndRestart: () => {} }), [])
}
