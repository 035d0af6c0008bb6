import { serveGuideWriter, type WorkerScope } from './writer-service'

// The import's database writes, in a worker of their own beside the guide worker's parse.
serveGuideWriter(self as unknown as WorkerScope)
