import { lazyNamed } from '@/lib/lazy-named'

export { useRecording, useRecordingJobs } from './hooks/use-recording'
export { handleDeleteRecording, useRecordingsErrorStore } from './recording-actions'
export { stopRecording } from './recording-jobs'
export const RecordingsScreen = lazyNamed(() => import('./components/recordings-screen'), 'RecordingsScreen')
