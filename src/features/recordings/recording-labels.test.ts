import { describe, expect, it } from 'vitest'
import { formatDuration, statusLabel } from './recording-labels'

describe('recording labels', () => {
  it.each([
    [undefined, '—'],
    [0, '—'],
    [5, '0:05'],
    [59.6, '1:00'],
    [3725, '62:05'],
  ])('formatDuration(%s) reads %s', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text)
  })

  it.each([
    [{ status: 'recording' }, 'Recording…'],
    [{ status: 'completed' }, 'Completed'],
    [{ status: 'stopped' }, 'Stopped'],
    [{ status: 'error', errorMessage: 'Interrupted' }, 'Interrupted'],
    [{ status: 'error', errorMessage: null }, 'Failed'],
    [{ status: 'error' }, 'Failed'],
  ] as const)('%o reads %s', (recording, label) => {
    expect(statusLabel(recording)).toBe(label)
  })
})
