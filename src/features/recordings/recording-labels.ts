import type { Recording } from '@/domain/jobs'

/** Minutes and seconds, minutes not folded into hours; "—" when there is no length. */
export function formatDuration(seconds: number | undefined): string {
  if (!seconds) return '—'
  const whole = Math.round(seconds)
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`
}

const LABELS = { recording: 'Recording…', completed: 'Completed', stopped: 'Stopped' } as const

export function statusLabel(recording: Pick<Recording, 'status' | 'errorMessage'>): string {
  return recording.status === 'error' ? recording.errorMessage || 'Failed' : LABELS[recording.status]
}
