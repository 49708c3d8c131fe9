// The yardstick of the render benchmark: a bare SDL2 + OpenGL 3.3 loop that
// clears, draws 200 lit cubes (one instanced draw) and swaps, with nothing of the
// game or its engine. Prints the mean frame time so RenderBench can put the
// battle scene's frame time beside it, and the time from start to its first frame.
//   td_bare_gl_loop [frames=600] [width=1280] [height=720]
#include <GL/glew.h>
#include <SDL.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Taken as the program's statics are set up, like the game's own start mark.
const auto kProcessStart = std::chrono::steady_clock::now();

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aOffset;  // xyz position, w spin phase
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vNormal;
out vec3 vColor;
void main() {
    float a = uTime + aOffset.w;
    mat3 spin = mat3(cos(a), 0.0, -sin(a), 0.0, 1.0, 0.0, sin(a), 0.0, cos(a));
    vNormal = spin * aNormal;
    vColor = 0.5 + 0.5 * vec3(sin(aOffset.w), sin(aOffset.w + 2.1), sin(aOffset.w + 4.2));
    gl_Position = uViewProj * vec4(spin * aPosition * 0.8 + aOffset.xyz, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
out vec4 oColor;
void main() {
    vec3 l = normalize(vec3(0.3, 0.8, -0.5));
    float d = max(dot(normalize(vNormal), l), 0.0);
    oColor = vec4(vColor * (0.25 + 0.75 * d), 1.0);
}
)";

GLuint Compile(GLenum stage, const char* src) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    int width = argc > 2 ? std::atoi(argv[2]) : 1280;
    int height = argc > 3 ? std::atoi(argv[3]) : 720;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        return 1;
    }
    glewExperimental = GL_TRUE;
    glewInit();  // 4 under EGL: the core functions are there all the same
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);

    // A unit cube: 6 faces x 4 corners, normals per face.
    std::vector<float> vertices;
    std::vector<unsigned short> indices;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n = axes[a] * s, u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            auto base = static_cast<unsigned short>(vertices.size() / 6);
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                glm::vec3 p = n * 0.5f + u * c.x + v * c.y;
                vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
            indices.insert(indices.end(), {base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 2),
                                           base, static_cast<unsigned short>(base + 2), static_cast<unsigned short>(base + 3)});
        }
    std::vector<float> offsets;
    for (int i = 0; i < 200; ++i)
        offsets.insert(offsets.end(), {static_cast<float>(i % 20) - 9.5f, static_cast<float>(i / 20) - 4.5f, 0.0f, static_cast<float>(i) * 0.37f});

    GLuint vao, vbo, ibo, inst;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &inst);
    glBindBuffer(GL_ARRAY_BUFFER, inst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * sizeof(float)), offsets.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribDivisor(2, 1);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(), GL_STATIC_DRAW);

    glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.1f, 100.0f) *
                         glm::lookAt(glm::vec3(0, 0, 14), glm::vec3(0), glm::vec3(0, 1, 0));
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    GLint uTime = glGetUniformLocation(program, "uTime");
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    auto frame = [&](int i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glViewport(0, 0, width, height);
        glClearColor(0.02f, 0.02f, 0.05f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUniform1f(uTime, static_cast<float>(i) / 60.0f);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr, 200);
        SDL_GL_SwapWindow(window);
        // Without a finish, a software driver's timings measure only the queueing.
        glFinish();
    };
    // CPU time of every thread (the software rasteriser's too): steadier than wall time on a busy machine.
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    // CPU time of the main thread alone: what the driver does there (vertex work,
    // binning, the swap's copy) beside the rasteriser's threads.
    auto threadCpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    frame(0);
    double firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
    // Told at once, so a parent timing the start from outside sees when the frame was up.
    std::printf("bare-loop first frame shown\n");
    std::fflush(stdout);
    for (int i = 1; i < 30; ++i) frame(i);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = cpuSeconds(), mainStart = threadCpuMs();
    for (int i = 0; i < frames; ++i) frame(i);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = cpuSeconds() - cpuStart, mainMs = threadCpuMs() - mainStart;
    std::printf("bare-loop frames=%d ms_per_frame=%.3f cpu_ms_per_frame=%.3f main_thread_cpu_ms=%.3f fps=%.1f first_frame_ms=%.1f\n", frames,
                seconds * 1000.0 / frames, cpu * 1000.0 / frames, mainMs / frames, frames / seconds, firstFrameMs);

    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
